/*
 * Lays out the slot list, the divider and the library, and keeps one preview strip and the Listen
 * player in step with whichever list was selected in last. Selection changes arrive from the
 * library as change messages and from the slot list through callbacks; both end in setPreviewShown
 * and listenTo. The flag previewFollowsSlots and the node previewedEntry record which side owns
 * the preview, so late news from the other side leaves it alone.
 */
#include "ir/IRPageComponent.h"

#include "foundation/AppSettings.h"
#include "foundation/TextFill.h"
#include "ir/IRFlowRegistry.h"
#include "ir/storage/LibraryNodes.h"

IRPageComponent::IRPageComponent(Pedal& deviceModel, LibraryFolders libraryFolders)
    : device(deviceModel),
      irLibrary(libraryFolders),
      slotSets(libraryFolders),
      slotList(deviceModel),
      library(irLibrary, slotSets),
      libraryWidth(getAppProperties().getUserSettings()->getIntValue(SettingKeys::libraryWidth, defaultLibraryWidth))
{
    addAndMakeVisible(slotList);
    addAndMakeVisible(library);
    slotList.setLibrary(&library);
    slotList.setSlotSets(&slotSets);
    slotList.onSelectionChanged = [this] { previewSlotSelection(); };
    // A load or rename changes what the selected slot holds.
    slotList.onRowsChanged = [this] {
        if (previewFollowsSlots)
            previewSlotSelection();
    };

    loudnessMeter.onMeasured = [this] {
        if (previewedEntry.isValid())
            showEntryLoudness();
    };
    loudnessMeter.onKeepFailed = [this](const juce::Result& failed) { library.showFailure(failed); };

    // Each drag step is reckoned from the width at the start, not from the last step, so limiting
    // does not add up. The library lies right of the divider, hence the minus: from 280, a
    // distance of -50 (to the left) asks for 330.
    divider.onDragStart = [this] { libraryWidthAtDragStart = library.getWidth(); };
    divider.onDrag = [this](int distance) {
        libraryWidth = limitLibraryWidth(libraryWidthAtDragStart - distance);
        resized();
    };
    // Stored once per drag, not at each step.
    divider.onDragEnd = [this] {
        getAppProperties().getUserSettings()->setValue(SettingKeys::libraryWidth, libraryWidth);
    };
    addAndMakeVisible(divider);
    addChildComponent(preview);

    library.addChangeListener(this);
    device.addListener(this);
}

IRPageComponent::~IRPageComponent()
{
    // The load and rename flows record into the slot sets held here: they end their current
    // file and stop before these go.
    auto& flows = getIRFlowRegistry();
    flows.cancelBetweenFiles();
    flows.waitForAll();
    device.removeListener(this);
    library.removeChangeListener(this);
}

void IRPageComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1A1E24));
}

void IRPageComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &library)
        previewLibrarySelection();
}

void IRPageComponent::listenThrough(AuditionPlayer& player)
{
    audition = &player;
    library.getListenButton().follow(&player);
    slotList.getListenButton().follow(&player);
}

void IRPageComponent::listenTo(const juce::File& file)
{
    if (audition != nullptr)
        audition->listenTo(file);
}

void IRPageComponent::previewLibrarySelection()
{
    // Cleared first, so that a slot list refresh no longer takes the preview back from the
    // library.
    previewFollowsSlots = false;
    const auto selected = library.getSelectedNodes();
    const bool oneEntry = selected.size() == 1 && selected.getFirst().hasType(LibraryIds::ir);
    previewedEntry = oneEntry ? selected.getFirst() : juce::ValueTree();
    const auto file = oneEntry ? irLibrary.getFileOf(previewedEntry) : juce::File();
    if (oneEntry)
    {
        // Before the loudness: showFile wipes the loudness text along with the rest of the old
        // preview.
        preview.showFile(file);
        // The file changed since it was measured: the meter, done with the library, walks it again.
        if (!showEntryLoudness() && !loudnessMeter.isMeasuring())
            loudnessMeter.measureChanged();
    }
    // With no single entry selected this is an empty file, which leaves Listen with nothing to
    // play.
    listenTo(file);
    setPreviewShown(oneEntry);
}

bool IRPageComponent::showEntryLoudness()
{
    const auto file = irLibrary.getFileOf(previewedEntry);
    const auto loudness = keptLoudness(previewedEntry, file.getLastModificationTime().toMilliseconds());
    preview.showLoudness(loudness);
    return loudness.has_value();
}

void IRPageComponent::previewSlotSelection()
{
    previewFollowsSlots = true;
    // An invalid node makes the meter's onMeasured callback pass over a preview that shows a slot.
    previewedEntry = {};
    const auto& rows = slotList.getRows();
    const int slot = slotList.getSelectedRow();
    // The index is checked against the rows before it is used, since nothing selected gives -1. A
    // slot with an empty name holds no IR to preview.
    if (slotList.getNumSelectedRows() != 1 || slot < 0 || slot >= static_cast<int>(rows.size())
        || rows[static_cast<std::size_t>(slot)].name.empty())
    {
        listenTo({});
        return setPreviewShown(false);
    }

    const auto source = slotSets.sourceOf(slot, rows[static_cast<std::size_t>(slot)].name);
    const auto file = slotSets.fileOf(source);
    if (!source.isKnown())
        preview.showMessage(TRANS("Where this slot's IR was loaded from is not known."));
    else if (!file.existsAsFile())
        preview.showMessage(
            fillIn(TRANS("The file this slot's IR was loaded from is gone: %1"), { file.getFullPathName() }));
    else
        preview.showFile(file);
    listenTo(source.isKnown() && file.existsAsFile() ? file : juce::File());
    setPreviewShown(true);
}

void IRPageComponent::setPreviewShown(bool shown)
{
    if (!shown)
        preview.clear();
    // The strip takes its height from both lists, so the page is laid out again, but only when the
    // visibility really changes.
    if (preview.isVisible() != shown)
    {
        preview.setVisible(shown);
        resized();
    }
}

int IRPageComponent::limitLibraryWidth(int wanted) const
{
    // A page 1000 wide leaves 1000 - 6 - 480 = 514, so a wanted 600 becomes 514. At 700 only 214
    // would be left; the inner jmax raises that to 256, which keeps the upper limit from falling
    // below the lower one.
    const int widest = getWidth() - dividerWidth - minimumSlotListWidth;
    return juce::jlimit(minimumLibraryWidth, juce::jmax(minimumLibraryWidth, widest), wanted);
}

void IRPageComponent::resized()
{
    const int previewSpace = preview.isVisible() ? previewHeight : 0;
    auto halves = getLocalBounds().withTrimmedBottom(bottomMargin + previewSpace);
    preview.setBounds(0, halves.getBottom(), getWidth(), previewSpace);
    // Limited here without changing libraryWidth, so a page that was narrow for a while gives the
    // library its chosen width back when it grows.
    library.setBounds(halves.removeFromRight(limitLibraryWidth(libraryWidth)));
    divider.setBounds(halves.removeFromRight(dividerWidth));
    slotList.setBounds(halves);
}
