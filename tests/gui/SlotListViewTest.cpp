#include "device/commands/PedalNames.h"
#include "gui/IRTestSupport.h"
#include "ir/LibraryView.h"
#include "ir/storage/LibraryNodes.h"
#include "support/Watchdog.h"
#include "ui/EditableCell.h"
#include "ui/ProgressDialog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
EditableCell& nameCell(SlotListUnderTest& t, int row)
{
    t.pointOnRow(row);
    auto* cell = dynamic_cast<EditableCell*>(t.list.getCellComponent(SlotListView::nameColumn, row));
    EXPECT_NE(cell, nullptr) << "row " << row;
    return *cell;
}
} // namespace

TEST(SlotListView, ShowsSlotsProtectsFactoryRowsAndClearsWhenThePedalGoes)
{
    Watchdog watchdog(30s);
    SlotListUnderTest t;
    ASSERT_EQ(t.list.getNumRows(), 100);
    EXPECT_EQ(t.list.getFirstUserSlot(), 50);
    EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, 0), padded("Factory Green").c_str());
    EXPECT_EQ(t.list.getCellText(SlotListView::numberColumn, 0), "");
    EXPECT_EQ(SlotListView::slotNumberText(60), "061");

    // Only a user slot holding an IR is renamed in place.
    EXPECT_FALSE(nameCell(t, 0).isEditableOnDoubleClick());
    EXPECT_TRUE(nameCell(t, 50).isEditableOnDoubleClick());
    EXPECT_FALSE(nameCell(t, 51).isEditableOnDoubleClick());

    // "Delete" needs a name, protected or not.
    const struct
    {
        int row;
        bool enabled;
    } menus[] = { { 0, true }, { 2, false }, { 50, true }, { 51, false } };
    for (const auto& menu : menus)
    {
        const auto rowMenu = t.list.makeRowMenu(menu.row);
        juce::PopupMenu::MenuItemIterator item(rowMenu);
        ASSERT_TRUE(item.next());
        EXPECT_EQ(item.getItem().itemID, SlotListView::deleteMenuItem);
        EXPECT_EQ(item.getItem().text, "Delete");
        EXPECT_EQ(item.getItem().isEnabled, menu.enabled) << "row " << menu.row;
    }

    // Drops are refused while no pedal is connected; the rows go with the pedal.
    t.simulated.ports.unplug();
    ASSERT_TRUE(t.simulated.waitForState(DeviceState::Closed));
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.list.getNumRows() == 0; }, 5s));
    EXPECT_FALSE(t.list.isInterestedInFileDrag({ t.wav("Late").getFullPathName() }));
    saveScreenshot(t.list, "SlotListView-no-device.png");
}

TEST(SlotListView, DroppedWavFilesLoadIntoConsecutiveUserSlotsUnderTheirFileNames)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    const juce::Array<juce::File> files { t.wav("Clean"), t.wav("Crunch"), t.wav("Lead") };

    // A file that is not a WAV spoils the whole drag.
    EXPECT_FALSE(t.list.isInterestedInFileDrag(
        { files[0].getFullPathName(), t.files.get().getChildFile("notes.txt").getFullPathName() }));

    // The rows the drop would fill are marked while the drag is over them.
    const auto point = t.pointOnRow(60);
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add(file.getFullPathName());
    t.list.fileDragEnter(paths, point.x, point.y);
    EXPECT_TRUE(t.list.isDragging());
    EXPECT_EQ(t.list.getDropRow(), 61);
    EXPECT_EQ(t.list.getDragItemCount(), 3);
    t.list.filesDropped(paths, point.x, point.y);
    EXPECT_FALSE(t.list.isDragging());

    ASSERT_NE(findDialogContent<ProgressDialog>(), nullptr) << "the progress dialog shows during the load";
    EXPECT_EQ(findDialogContent<ProgressDialog>()->getMessage(), "Loading IRs...");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(60), padded("Clean"));
    EXPECT_EQ(t.slotName(61), padded("Crunch"));
    EXPECT_EQ(t.slotName(62), padded("Lead"));
    EXPECT_EQ(t.slotName(63), "");
    EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, 61), padded("Crunch").c_str()) << "the list is rebuilt";

    // Protected rows take nothing; on the last row only one slot is left.
    const int writes = t.simulated.pedalReceived("Start IR Load");
    t.dropFiles(files, 10);
    EXPECT_EQ(countModalComponents(), 0);
    t.dropFiles(files, 99);
    pumpMessages(50);
    ASSERT_NE(findAlertWindow(), nullptr) << "asked whether to load the one that fits";
    answerQuestion("Load");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), writes + 1);
    EXPECT_EQ(t.slotName(10), "");
    EXPECT_EQ(t.slotName(99), padded("Clean"));
}

TEST(SlotListView, DroppedLibraryEntriesLoadUnderTheEntriesNames)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    ScopedTempFolder libraryFolder;
    LibraryViewUnderTest viewed(LibraryFolders(libraryFolder.get().getChildFile("program")));
    auto& library = viewed.view;
    t.list.setLibrary(&library);
    library.importFiles({ t.wav("take1").getFullPathName() }, -1);
    library.importFiles({ t.wav("take2").getFullPathName() }, -1);
    auto* root = library.getTreeView().getRootItem();
    ASSERT_EQ(root->getNumSubItems(), 2);
    library.rename(viewed.library.getRoot().getChild(0), "Room Mic");
    library.rename(viewed.library.getRoot().getChild(1), "Close Mic");
    root->getSubItem(0)->setSelected(true, true);
    root->getSubItem(1)->setSelected(true, false);

    const auto point = t.pointOnRow(70);
    const juce::DragAndDropTarget::SourceDetails details(LibraryView::irDragDescription, &library.getTreeView(), point);
    ASSERT_TRUE(t.list.isInterestedInDragSource(details));
    EXPECT_FALSE(t.list.isInterestedInDragSource({ "something else", &library.getTreeView(), point }));
    t.list.itemDragEnter(details);
    EXPECT_EQ(t.list.getDragItemCount(), 2);
    t.list.itemDropped(details);
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(70), padded("Room Mic"));
    EXPECT_EQ(t.slotName(71), padded("Close Mic"));
}

TEST(SlotListView, RenameInPlaceKeepsAllowedCharactersAndTwentyAtMost)
{
    Watchdog watchdog(30s);
    SlotListUnderTest t;
    // In a window with the keyboard focus, as in the program: a change while the cell has no
    // focus would commit at once.
    juce::DocumentWindow window { "slots", juce::Colours::black, 0, false };
    window.setContentNonOwned(&t.list, true);
    window.addToDesktop();
    window.setVisible(true);
    window.toFront(true);
    pumpMessages(100);
    const struct
    {
        const char* typed;
        std::string expected;
    } cases[] = {
        { "Cab", padded("Cab") },                                          // Return pads with blanks
        { "Cab (Room) Twin-\xc3\xa9 2x12 extra", "Cab Room Twin-e 2x12" }, // brackets dropped, accent folded; cut at 20
        { "Gr\xc3\xb6\xc3\x9f"
          "e",
          nameForPedal("Gr\xc3\xb6\xc3\x9f"
                       "e") }, // as a load names it
    };
    for (const auto& c : cases)
    {
        auto& cell = nameCell(t, 50);
        // As JUCE delivers it: through the component's mouse entry point.
        static_cast<juce::Component&>(cell).mouseDoubleClick(makeMouseEvent(cell, { 40.0f, 20.0f }, {}, 2));
        auto* editor = cell.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr) << "a double click opens the editor";
        EXPECT_EQ(editor->getText(), t.list.getCellText(SlotListView::nameColumn, 50));
        ASSERT_TRUE(cell.hasKeyboardFocus(true));
        editor->selectAll();
        editor->insertTextAtCaret(juce::String::fromUTF8(c.typed));
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        pumpMessages(50); // the editor hands Return on as a message
        EXPECT_EQ(t.slotName(50), c.expected) << c.typed;
        EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, 50), juce::String(c.expected)) << c.typed;
    }

    // F2 edits the selected slot's name, as a double click does; a factory slot's stays closed.
    t.list.selectRow(0);
    EXPECT_TRUE(t.list.keyPressed(juce::KeyPress(juce::KeyPress::F2Key)));
    EXPECT_EQ(nameCell(t, 0).getCurrentTextEditor(), nullptr);
    t.list.selectRow(50);
    EXPECT_TRUE(t.list.keyPressed(juce::KeyPress(juce::KeyPress::F2Key)));
    auto* editor = nameCell(t, 50).getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), t.list.getCellText(SlotListView::nameColumn, 50));
    window.clearContentComponent();
}
