#pragma once

#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "device/model/PedalListener.h"
#include "ir/ListenButton.h"
#include "ui/EditableTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LibraryView;
class SlotSetStore;

// The table of the pedal's IR slots: number and name per slot, protected slots (before the
// pedal's first user slot) darker and closed to drops and renames. The user renames a slot in
// place, deletes the IRs of selected slots from the row menu, and loads IRs by dropping WAV files
// or IR library entries on a row; the flows themselves are in IRWorkflows. While no pedal is
// connected the table is empty and a status text is drawn over it. Message thread only.
class SlotListView : public EditableTable,
                     public juce::TableListBoxModel,
                     public juce::DragAndDropTarget,
                     public juce::FileDragAndDropTarget,
                     public PedalListener
{
public:
    enum ColumnId
    {
        numberColumn = 1,
        nameColumn = 3
    };

    enum MenuItem
    {
        deleteMenuItem = 1,
        saveSlotSetMenuItem = 2,
        loadSlotSetMenuItem = 3
    };

    static constexpr int rowHeight = 56;
    static constexpr int headerHeight = 35;
    // Kept free of the status text at the list's right edge.
    static constexpr int overlayRightMargin = 24;

    struct SlotRow
    {
        std::string name; // as the device model holds it; empty for an empty slot
        bool inUse = false;
    };

    explicit SlotListView(Pedal& device);
    ~SlotListView() override;

    Pedal& getDevice() noexcept { return device; }
    // At the right of the heading; Space in the list does what it does.
    ListenButton& getListenButton() noexcept { return listenButton; }
    // Told whenever the selected rows change.
    std::function<void()> onSelectionChanged;
    // Told after the rows were rebuilt from the device model or cleared.
    std::function<void()> onRowsChanged;
    // The library of the same page, asked for the files of dropped entries.
    void setLibrary(LibraryView* newLibrary) noexcept { library = newLibrary; }
    // The record of where loaded slots came from, and the saved slot sets, held by the page;
    // none without a library.
    void setSlotSets(SlotSetStore* store) noexcept { slotSets = store; }
    SlotSetStore* getSlotSets() const noexcept { return slotSets; }

    // Rebuilds the rows from the device model's slot and effect tables.
    void refreshFromDevice();
    // What a new connection state means for the rows and the overlay.
    void applyDeviceState(int state);

    const std::vector<SlotRow>& getRows() const noexcept { return rows; }
    int getFirstUserSlot() const noexcept { return firstUserSlot; }
    int getDropRow() const noexcept { return dropRow; }
    int getDragItemCount() const noexcept { return dragItemCount; }
    bool isDragging() const noexcept { return dragging; }
    // The slot number as the table shows it: 001 for slot 0.
    static juce::String slotNumberText(int row);
    // The heading drawn over the empty table in a device state; none while connected. The advice
    // to check the cable and power-cycle the pedal goes with "No Device Found" only: the search
    // has ended without a pedal. A pedal the user ejected is said to be ejected, with how to
    // reload it.
    static juce::String statusHeading(int state, bool ejected);

    // Where the IR in `row` came from, as its tooltip tells it (from the slot record; "not known"
    // without one); empty for an empty slot.
    juce::String getSourceTooltip(int row) const;

    // Opens the name editor of `row` holding `text`, all of it selected: how a name the pedal
    // cannot show is asked for again after a load.
    void editName(int row, const juce::String& text);

    // A rename the pedal has not answered yet: the row shows the new name greyed, with a busy
    // mark, and cannot be edited until endRename.
    void beginRename(int row, const juce::String& name);
    void endRename(int row);
    bool isRenamePending(int row) const { return pendingNames.count(row) > 0; }

    // The row menu for a click on `row`; what choosing `itemId` does.
    juce::PopupMenu makeRowMenu(int row) const;
    void performRowMenuItem(int itemId);
    void resetDragState();

    // EditableTable
    juce::String getCellText(int columnId, int row) const override;
    void setCellText(int columnId, int row, const juce::String& text) override;

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& e) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::String getCellTooltip(int row, int columnId) override;

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // FileDragAndDropTarget: WAV files from outside the application.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // DragAndDropTarget: entries of the IR library.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // PedalListener: handed to the message thread.
    void deviceStateChanged() override;
    void irInfoReceived() override;

private:
    bool isConnected() const;
    void clearRows();
    void rowsChanged();
    void beginDrag(int itemCount, juce::Point<int> position);
    void moveDrag(juce::Point<int> position);
    // The row under `position` counted from 1 (0 above the first row), -1 beside the list.
    int dropRowAt(juce::Point<int> position);
    // The first slot a drop at `position` fills, or -1 when the drop is refused there.
    int dropStartSlot(juce::Point<int> position);
    void showRowMenu(int row);
    void paintStatusOverlay(juce::Graphics& g, int state, bool ejected);

    Pedal& device;
    std::vector<SlotRow> rows;
    // The new names of renames under way, by row.
    std::map<int, juce::String> pendingNames;
    int firstUserSlot = PedalFacts::usualFirstUserSlot;
    int lastClickedRow = -1;
    bool dragging = false;
    int dragItemCount = 0;
    int dropRow = -1;
    LibraryView* library = nullptr;
    SlotSetStore* slotSets = nullptr;
    ListenButton listenButton;
    const juce::Image inUseBadge;
    const juce::Image noDevicePicture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlotListView)
};
