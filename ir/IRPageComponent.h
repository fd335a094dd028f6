#pragma once

#include "device/model/Pedal.h"
#include "device/model/PedalListener.h"
#include "ir/AuditionPlayer.h"
#include "ir/IRPreviewComponent.h"
#include "ir/LibraryView.h"
#include "ir/SlotListView.h"
#include "ir/storage/LibraryLoudnessMeter.h"
#include "ui/DividerBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The IR page: the pedal's slot list on the left, a movable divider, and the IR library on the
// right. The divider sets the library's width, kept in the settings for the next start; the
// slot list takes the rest, never less than it needs to stay usable. The one link between the
// halves is the library that the slot list asks for the files of dropped entries. Selecting one
// library entry, or one pedal slot holding an IR, opens the preview in a strip under both
// halves: of the entry's file, or of the file the slot record says the slot's IR was loaded from
// (a text in its place when that is not known or gone); a selection of anything else closes it.
// An entry's preview tells its loudness, as soon as the library's meter has it.
class IRPageComponent : public juce::Component,
                        public juce::Button::Listener,
                        public juce::DragAndDropContainer,
                        public juce::ChangeListener,
                        public PedalListener
{
public:
    // The library lives in `libraryFolders`; the slot list follows `device`.
    explicit IRPageComponent(Pedal& device, LibraryFolders libraryFolders = LibraryFolders::forCurrentUser());
    ~IRPageComponent() override;

    IRLibrary& getIRLibrary() noexcept { return irLibrary; }
    SlotSetStore& getSlotSets() noexcept { return slotSets; }
    SlotListView& getSlotList() noexcept { return slotList; }
    LibraryView& getLibrary() noexcept { return library; }
    DividerBar& getDivider() noexcept { return divider; }
    IRPreviewComponent& getPreview() noexcept { return preview; }
    LibraryLoudnessMeter& getLoudnessMeter() noexcept { return loudnessMeter; }

    // Has the Listen buttons of both lists start and stop `player` (which must outlive the page)
    // and the IR heard follow the one previewed.
    void listenThrough(AuditionPlayer& player);

    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button*) override {}
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    static constexpr int bottomMargin = 40;
    static constexpr int dividerWidth = 6;
    static constexpr int previewHeight = 220;
    static constexpr int minimumLibraryWidth = 256;
    static constexpr int defaultLibraryWidth = 280;
    // The number column and a name column wide enough for a whole pedal name.
    static constexpr int minimumSlotListWidth = 480;

private:
    // Previews the one library entry selected, or closes the preview.
    void previewLibrarySelection();
    // Adds the loudness kept for the entry previewed, or that it is being measured; whether it
    // was known.
    bool showEntryLoudness();
    // Previews what the record says of the one slot selected that holds an IR, or closes the preview.
    void previewSlotSelection();
    void setPreviewShown(bool shown);
    // The IR Listen plays: that of `file`, or none.
    void listenTo(const juce::File& file);
    // `wanted` within the limits the page's width sets now.
    int limitLibraryWidth(int wanted) const;

    Pedal& device;
    // The library model of both halves: the slot list loads the library's entries and records
    // there where each slot's IR came from. Made before the views, which use it.
    IRLibrary irLibrary;
    SlotSetStore slotSets;
    SlotListView slotList;
    LibraryView library;
    // After the view, which reads the library from its file.
    LibraryLoudnessMeter loudnessMeter { irLibrary };
    DividerBar divider;
    // As the user last set it; the page's width may allow less of it.
    int libraryWidth;
    int libraryWidthAtDragStart = 0;
    IRPreviewComponent preview;
    // Shows the tooltips of the page: where the IR of a slot came from, the whole of a library
    // name cut short.
    juce::TooltipWindow tooltips { this };
    // Whether the preview follows the slot list (last selected in) rather than the library.
    bool previewFollowsSlots = false;
    AuditionPlayer* audition = nullptr;
    // The library entry previewed, if the preview follows the library.
    juce::ValueTree previewedEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IRPageComponent)
};
