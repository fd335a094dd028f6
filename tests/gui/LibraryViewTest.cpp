#include "IRTestSupport.h"
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "ir/IRConvertComponent.h"
#include "ir/LibraryTreeItem.h"
#include "ir/LibraryView.h"
#include "ir/RenameEntryDialog.h"
#include "ir/storage/LibraryConvert.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace
{
juce::DialogWindow* frontDialog()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    return manager->getNumModalComponents() > 0 ? dynamic_cast<juce::DialogWindow*>(manager->getModalComponent(0))
                                                : nullptr;
}

template <typename Content>
Content* frontDialogContent()
{
    auto* dialog = frontDialog();
    return dialog != nullptr ? dynamic_cast<Content*>(dialog->getContentComponent()) : nullptr;
}

bool isMenuItemEnabled(const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == itemId)
            return it.getItem().isEnabled;
    ADD_FAILURE() << "no menu item " << itemId;
    return false;
}
} // namespace

// The library view in memory over a library in a temporary folder, with an undo manager of its
// own that keeps one transaction as the program's does. Files come from a "desktop" folder.
class IRLibraryView : public ::testing::Test
{
protected:
    void SetUp() override { openLibrary(); }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages();
        closeLibrary();
    }

    // Reads the library afresh into a new view, as a start of the program does.
    void openLibrary()
    {
        closeLibrary();
        opened = std::make_unique<LibraryViewUnderTest>(folders, undoManager);
        library = &opened->view;
        library->setSize(300, 600);
    }

    void closeLibrary()
    {
        library = nullptr;
        opened.reset();
    }

    IRLibrary& irLibrary() { return opened->library; }
    juce::TreeView& tree() { return library->getTreeView(); }
    std::string describe() const { return LibraryUnderTest::describe(opened->library.getRoot()); }

    juce::String desktopWav(const char* name)
    {
        return writeTestWav(temp.get().getChildFile("desktop").getChildFile(name)).getFullPathName();
    }

    juce::StringArray desktopWavs(std::initializer_list<const char*> names)
    {
        juce::StringArray paths;
        for (const auto* name : names)
            paths.add(desktopWav(name));
        return paths;
    }

    // The point of the tree at `row` (of the shown items), `fraction` of the way down the row.
    static juce::Point<int> rowPoint(int row, float fraction = 0.5f)
    {
        return { 40, static_cast<int>((static_cast<float>(row) + fraction) * LibraryTreeItem::itemHeight) };
    }

    // As JUCE delivers a drop of files from the desktop on the tree.
    void dropFiles(const juce::StringArray& paths, juce::Point<int> at)
    {
        pumpMessages(10);
        if (tree().isInterestedInFileDrag(paths))
        {
            tree().fileDragEnter(paths, at.x, at.y);
            tree().filesDropped(paths, at.x, at.y);
        }
        pumpMessages(10);
    }

    // As JUCE delivers a drag of library items that ends on the tree.
    void dropLibraryItems(const juce::String& description, juce::Point<int> at)
    {
        pumpMessages(10);
        const juce::DragAndDropTarget::SourceDetails details(description, &tree(), at);
        if (tree().isInterestedInDragSource(details))
            tree().itemDropped(details);
        pumpMessages(10);
    }

    LibraryTreeItem& itemOnRow(int row)
    {
        pumpMessages(10);
        auto* item = dynamic_cast<LibraryTreeItem*>(tree().getItemOnRow(row));
        if (item == nullptr)
            throw std::runtime_error("no item on row " + std::to_string(row));
        return *item;
    }

    void select(std::initializer_list<int> rows)
    {
        tree().clearSelectedItems();
        for (const int row : rows)
            itemOnRow(row).setSelected(true, false);
    }

    ScopedTempFolder temp;
    LibraryFolders folders { temp.get().getChildFile("Cabvault for VT-60CX+") };
    juce::UndoManager undoManager { 10, 1 };
    std::unique_ptr<LibraryViewUnderTest> opened;
    LibraryView* library = nullptr; // the view of `opened`
};

TEST_F(IRLibraryView, DropsOfDesktopFilesImportOnlyWavFilesWherePlaced)
{
    // One file on the empty tree: one top-level entry named after the file.
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(3));
    EXPECT_EQ(describe(), "Clean");

    // Several files (any case of ".wav") on the closed group's middle: a new group in its place.
    dropFiles(desktopWavs({ "Room.wav", "Hall.WAV" }), rowPoint(1));
    EXPECT_EQ(describe(), "Clean New IR Group 1(Room Hall)");
    dropFiles(desktopWavs({ "A.wav", "B.wav", "C.wav" }), rowPoint(1));
    EXPECT_EQ(describe(), "Clean New IR Group 2(A B C) New IR Group 1(Room Hall)");

    // A file that is not a WAV spoils the whole drop.
    const juce::StringArray mixed { desktopWav("D.wav"),
                                    temp.get().getChildFile("desktop/notes.aif").getFullPathName() };
    dropFiles(mixed, rowPoint(0));
    EXPECT_EQ(describe(), "Clean New IR Group 2(A B C) New IR Group 1(Room Hall)");

    // With an entry inside a group selected, one file lands in that group, at the drop's index:
    // below the last row that is the end, on the top of the first row the start.
    itemOnRow(1).setOpen(true);
    select({ 3 }); // B
    dropFiles({ desktopWav("E.wav") }, rowPoint(10));
    EXPECT_EQ(describe(), "Clean New IR Group 2(A B C E) New IR Group 1(Room Hall)");
    select({ 3 }); // B
    dropFiles({ desktopWav("F.wav") }, rowPoint(0, 0.1f));
    EXPECT_EQ(describe(), "Clean New IR Group 2(F A B C E) New IR Group 1(Room Hall)");
    EXPECT_TRUE(itemOnRow(1).isOpen()) << "an import keeps the open groups open";

    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), describe())
        << "every import is saved";
}

TEST_F(IRLibraryView, WhatAnotherProgramSavesShowsUpKeepingOpenGroupsAndTheSelection)
{
    // Fault: the view keeps showing the library it read while the command-line tool imports and
    // renames; or taking the change in closes the groups and drops the selection.
    dropFiles(desktopWavs({ "A.wav", "B.wav" }), rowPoint(0));
    itemOnRow(0).setOpen(true);
    select({ 1 }); // A
    const auto selectedNode = itemOnRow(1).getNode();

    juce::UndoManager toolHistory { 10, 1 };
    IRLibrary tool(folders, toolHistory);
    ASSERT_TRUE(tool.deserialize().wasOk());
    ASSERT_TRUE(tool.importFiles({ juce::File(desktopWav("C.wav")) }, -1, {}, {}).wasOk());
    ASSERT_TRUE(tool.rename(tool.getRoot().getChild(0).getChild(1), "Bee").wasOk());

    for (int waited = 0; describe() != "New IR Group 1(A Bee) C" && waited < 5000; waited += 50)
        pumpMessages(50);
    EXPECT_EQ(describe(), "New IR Group 1(A Bee) C");
    EXPECT_TRUE(itemOnRow(0).isOpen());
    EXPECT_EQ(tree().getNumSelectedItems(), 1);
    EXPECT_EQ(itemOnRow(1).getNode(), selectedNode);
    EXPECT_TRUE(itemOnRow(1).isSelected());
    EXPECT_EQ(itemOnRow(3).getNode()[LibraryIds::name].toString(), "C");
}

// A name cut short in the tree shows whole in its row's tooltip; a name that fits has none.
TEST_F(IRLibraryView, ANameCutShortInTheTreeShowsWholeInItsTooltip)
{
    const juce::String longName = "Greenback 4x12 SM57 at the edge of the cone, two inches off";
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    dropFiles({ desktopWav((longName + ".wav").toRawUTF8()) }, rowPoint(1));
    ASSERT_EQ(describe(), "Clean " + longName.toStdString());

    EXPECT_EQ(itemOnRow(0).getTooltip(), "");
    EXPECT_EQ(itemOnRow(1).getTooltip(), longName);
    library->setSize(1200, 600);
    EXPECT_EQ(itemOnRow(1).getTooltip(), "") << "shown whole in a wide tree";
}

TEST_F(IRLibraryView, DragsInsideTheTreeMoveEntriesAndGroupsWhereAllowed)
{
    dropFiles({ desktopWav("a.wav") }, rowPoint(0));
    dropFiles({ desktopWav("b.wav") }, rowPoint(1));
    dropFiles({ desktopWav("c.wav") }, rowPoint(2));
    dropFiles(desktopWavs({ "x.wav", "y.wav" }), rowPoint(3));
    dropFiles(desktopWavs({ "p.wav", "q.wav" }), rowPoint(4));
    ASSERT_EQ(describe(), "a b c New IR Group 1(x y) New IR Group 2(p q)");

    // One place down in the same parent: dropped in the lower half of b, a lands just below b.
    select({ 0 });
    dropLibraryItems(LibraryView::irDragDescription, rowPoint(1, 0.9f));
    EXPECT_EQ(describe(), "b a c New IR Group 1(x y) New IR Group 2(p q)");

    // An entry dropped on a row inside an open group moves into the group.
    itemOnRow(3).setOpen(true); // rows: b a c G1 x y G2
    select({ 2 });              // c
    dropLibraryItems(LibraryView::irDragDescription, rowPoint(5, 0.2f));
    EXPECT_EQ(describe(), "b a New IR Group 1(x c y) New IR Group 2(p q)");

    // A group dropped into an open group is refused.
    itemOnRow(2).setOpen(true); // rows: b a G1 x c y G2
    select({ 6 });              // G2
    dropLibraryItems(LibraryView::groupDragDescription, rowPoint(4, 0.2f));
    EXPECT_EQ(describe(), "b a New IR Group 1(x c y) New IR Group 2(p q)");

    // Any other description is refused.
    select({ 0 });
    dropLibraryItems("SlotRow", rowPoint(4, 0.2f));
    EXPECT_EQ(describe(), "b a New IR Group 1(x c y) New IR Group 2(p q)");

    // Dragging the last entries out of a group removes the group.
    itemOnRow(6).setOpen(true); // rows: b a G1 x c y G2 p q
    select({ 7, 8 });
    dropLibraryItems(LibraryView::irDragDescription, rowPoint(0, 0.2f));
    EXPECT_EQ(describe(), "p q b a New IR Group 1(x c y)");
    EXPECT_TRUE(itemOnRow(4).isOpen()) << "a move keeps the open groups open";

    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), describe())
        << "every move is saved";
}

TEST_F(IRLibraryView, DragsOutOfTheApplicationOfferWavCopies)
{
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    dropFiles(desktopWavs({ "Room.wav", "Hall.wav" }), rowPoint(1));
    irLibrary().rename(irLibrary().getRoot().getChild(1), "Rooms");
    const auto dragOut = [this](const juce::String& description, juce::StringArray& files) {
        bool canMove = false;
        const juce::DragAndDropTarget::SourceDetails details(description, &tree(), {});
        const bool offered = library->shouldDropFilesWhenDraggedExternally(details, files, canMove);
        EXPECT_EQ(canMove, offered);
        return offered;
    };

    select({ 0 });
    juce::StringArray files;
    ASSERT_TRUE(dragOut(LibraryView::irDragDescription, files));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(juce::File(files[0]).getFileName(), "Clean.wav");
    EXPECT_TRUE(juce::File(files[0]).existsAsFile());

    select({ 1 });
    files.clear();
    ASSERT_TRUE(dragOut(LibraryView::groupDragDescription, files));
    ASSERT_EQ(files.size(), 1);
    const juce::File folder(files[0]);
    EXPECT_EQ(folder.getFileName(), "Rooms");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(folder), juce::StringArray({ "1 - Room.wav", "2 - Hall.wav" }));
    EXPECT_FALSE(juce::File(folders.getExportFolder().getChildFile("Clean.wav")).exists())
        << "each drag starts with a fresh export folder";

    files.clear();
    EXPECT_FALSE(dragOut("SlotRow", files)) << "only library items are dragged out";
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(IRLibraryView, RenameDialogKeepsFileNameCharactersOutAndRenamesOnlyOnOk)
{
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    auto& item = itemOnRow(0);
    const auto node = item.getNode();

    // A double click opens the dialog; Escape closes it without renaming.
    item.itemDoubleClicked(makeMouseEvent(tree(), rowPoint(0).toFloat(), {}, 2));
    auto* properties = frontDialogContent<RenameEntryDialog>();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(frontDialog()->getName(), "Rename IR");
    EXPECT_EQ(properties->getBounds().getWidth(), RenameEntryDialog::dialogWidth);
    EXPECT_EQ(properties->getBounds().getHeight(), RenameEntryDialog::dialogHeight);
    EXPECT_EQ(properties->getEditor().getText(), "Clean");
    properties->getEditor().setHighlightedRegion({ 0, 5 });
    properties->getEditor().insertTextAtCaret("Room");
    EXPECT_TRUE(properties->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 0);
    EXPECT_EQ(node[LibraryIds::name].toString(), "Clean");

    // Pasting a path keeps its other characters; Return passes through the editor and renames.
    library->showRenameDialog(node);
    properties = frontDialogContent<RenameEntryDialog>();
    ASSERT_NE(properties, nullptr);
    auto& editor = properties->getEditor();
    editor.selectAll();
    editor.insertTextAtCaret("C:\\IRs\\cab?.wav");
    editor.insertTextAtCaret("/:*\"<>| x");
    EXPECT_EQ(editor.getText(), "CIRscab.wav x");
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey))) << "Return reaches the dialog";
    EXPECT_TRUE(properties->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 0);
    EXPECT_EQ(node[LibraryIds::name].toString(), "CIRscab.wav x");
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), "CIRscab.wav x");

    // OK with the name unchanged adds nothing to the history: Undo still takes back the rename.
    library->performMenuItem(LibraryView::renameMenuItem, node);
    properties = frontDialogContent<RenameEntryDialog>();
    ASSERT_NE(properties, nullptr);
    properties->getOkButton().triggerClick();
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 0);
    library->undo();
    EXPECT_EQ(node[LibraryIds::name].toString(), "Clean");
}

TEST_F(IRLibraryView, DeleteAndUndoFromTheMenuWhileTheDeleteKeyDoesNothing)
{
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    dropFiles(desktopWavs({ "Room.wav", "Hall.wav" }), rowPoint(1));
    const auto libraryFiles = LibraryUnderTest::fileNamesIn(folders.getLibraryFolder());
    ASSERT_EQ(libraryFiles.size(), 3);

    select({ 1 });
    tree().grabKeyboardFocus();
    EXPECT_FALSE(tree().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "the tree passes Delete on";
    EXPECT_TRUE(library->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "and the view swallows it";
    EXPECT_FALSE(library->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(describe(), "Clean New IR Group 1(Room Hall)");

    // A right click on an item opens the menu; a left click does not.
    itemOnRow(0).itemClicked(makeMouseEvent(tree(), rowPoint(0).toFloat()));
    pumpMessages();
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    itemOnRow(0).itemClicked(makeMouseEvent(tree(), rowPoint(0).toFloat(), juce::ModifierKeys::rightButtonModifier));
    // The menu opens asynchronously; on a busy machine that takes more than one pump.
    EXPECT_TRUE(
        pumpMessagesUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                          std::chrono::seconds(5)));
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
    EXPECT_EQ(describe(), "Clean New IR Group 1(Room Hall)") << "dismissing the menu does nothing";

    library->performMenuItem(LibraryView::deleteMenuItem, itemOnRow(0).getNode());
    EXPECT_EQ(describe(), "Clean") << "Delete acts on the selection, not on the clicked item";
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(folders.getLibraryFolder()).size(), 1);
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(folders.getDeletionFolder()).size(), 2);
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), "Clean");

    ASSERT_TRUE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::undoMenuItem));
    library->performMenuItem(LibraryView::undoMenuItem, itemOnRow(0).getNode());
    EXPECT_EQ(describe(), "Clean New IR Group 1(Room Hall)");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(folders.getLibraryFolder()), libraryFiles);
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), describe());
    EXPECT_FALSE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::undoMenuItem))
        << "the history holds one step";
    EXPECT_TRUE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::renameMenuItem));
    EXPECT_TRUE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::deleteMenuItem));
}

TEST_F(IRLibraryView, EmptyLibraryGreysOutUndo)
{
    EXPECT_FALSE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::undoMenuItem));
    EXPECT_FALSE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::redoMenuItem));
}

TEST_F(IRLibraryView, AnUndoneImportComesBackWithRedoFromTheMenuAndTheUsualKeys)
{
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    ASSERT_EQ(describe(), "Clean");
    const auto command = juce::ModifierKeys::commandModifier;
    const juce::KeyPress undoKey('z', command, 0);
    const struct
    {
        const char* how;
        std::function<void()> redo;
    } redoes[] = {
        { "menu", [&] { library->performMenuItem(LibraryView::redoMenuItem, {}); } },
        { "Ctrl+Shift+Z",
          [&] {
              EXPECT_TRUE(library->keyPressed(juce::KeyPress('z', command | juce::ModifierKeys::shiftModifier, 0)));
          } },
        { "Ctrl+Y", [&] { EXPECT_TRUE(library->keyPressed(juce::KeyPress('y', command, 0))); } },
    };
    for (const auto& redo : redoes)
    {
        SCOPED_TRACE(redo.how);
        EXPECT_TRUE(library->keyPressed(undoKey));
        EXPECT_EQ(describe(), "");
        EXPECT_EQ(LibraryUnderTest::fileNamesIn(folders.getLibraryFolder()).size(), 0);
        ASSERT_TRUE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::redoMenuItem));

        redo.redo();
        EXPECT_EQ(describe(), "Clean");
        EXPECT_EQ(LibraryUnderTest::fileNamesIn(folders.getLibraryFolder()).size(), 1) << "the copy came back";
        EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), "Clean") << "saved";
        EXPECT_FALSE(isMenuItemEnabled(library->makeContextMenu(), LibraryView::redoMenuItem));
    }
    EXPECT_EQ(countModalComponents(), 0) << "nothing failed";
}

TEST_F(IRLibraryView, LibraryFailuresAreShownToTheUser)
{
    // A link to a file that has gone passes the drop test but cannot be copied.
    const auto good = desktopWav("Good.wav");
    const auto folderNamedWav = temp.get().getChildFile("desktop/Broken.wav");
    ASSERT_TRUE(temp.get().getChildFile("gone.wav").createSymbolicLink(folderNamedWav, true));
    dropFiles({ good, folderNamedWav.getFullPathName() }, rowPoint(0));
    EXPECT_EQ(describe(), "New IR Group 1(Good)") << "the other files are still imported";
    auto* message = frontDialogContent<MessageDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->getMessage().contains(folderNamedWav.getFullPathName())) << message->getMessage();
    ASSERT_NE(message->getOkButton(), nullptr);
    message->getOkButton()->triggerClick();
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 0);
}

TEST_F(IRLibraryView, DamagedLibraryFileIsReportedOnceWithItsNewPlace)
{
    closeLibrary();
    ASSERT_TRUE(folders.getDatabaseFile().replaceWithText("not a library"));

    openLibrary();
    EXPECT_EQ(describe(), "") << "a new library";
    const auto kept = irLibrary().getDamagedLibraryCopy();
    ASSERT_TRUE(kept.existsAsFile());
    pumpMessages(300);
    EXPECT_EQ(countModalComponents(), 0) << "told before the window is on the screen, it would open behind it";

    library->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    library->setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([] { return countModalComponents() == 1; }, std::chrono::seconds(10)));
    auto* message = frontDialogContent<MessageDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->getMessage().contains(kept.getFileName())) << message->getMessage();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();
    library->removeFromDesktop();

    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    closeLibrary();
    openLibrary();
    library->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    library->setVisible(true);
    pumpMessages(300);
    EXPECT_EQ(describe(), "Clean");
    EXPECT_EQ(countModalComponents(), 0) << "told once";
    library->removeFromDesktop();
}

TEST_F(IRLibraryView, SelectionGivesTheSlotListItsEntriesInLibraryOrder)
{
    dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
    dropFiles(desktopWavs({ "Room.wav", "Hall.wav" }), rowPoint(1));
    itemOnRow(1).setOpen(true); // rows: Clean G1 Room Hall
    select({ 0, 1, 3 });        // Hall is in the selected group: listed once

    EXPECT_EQ(library->getSelectedIRCount(), 3);
    juce::Array<juce::File> files;
    juce::StringArray names;
    library->getSelectedIRFiles(files, names, 2);
    EXPECT_EQ(names, juce::StringArray({ "Clean", "Room" }));
    ASSERT_EQ(files.size(), 2);
    for (const auto& file : files)
    {
        EXPECT_TRUE(file.existsAsFile());
        EXPECT_EQ(file.getParentDirectory(), folders.getLibraryFolder());
    }
}

TEST_F(IRLibraryView, ConvertFromTheMenuAddsAConvertedEntryAfterTheOriginalOrTellsWhyNot)
{
    dropFiles({ desktopWav("Cab.wav") }, rowPoint(0));
    dropFiles(desktopWavs({ "Room.wav", "Hall.wav" }), rowPoint(1));
    ASSERT_EQ(describe(), "Cab New IR Group 1(Room Hall)");
    EXPECT_FALSE(isMenuItemEnabled(library->makeContextMenu(itemOnRow(1).getNode()), LibraryView::convertMenuItem))
        << "a group is not converted";
    const auto cab = itemOnRow(0).getNode();
    ASSERT_TRUE(isMenuItemEnabled(library->makeContextMenu(cab), LibraryView::convertMenuItem));
    const auto original = irLibrary().getFileOf(cab).loadFileAsString();

    // Cancel changes nothing.
    library->performMenuItem(LibraryView::convertMenuItem, cab);
    ASSERT_NE(frontDialogContent<IRConvertComponent>(), nullptr);
    frontDialogContent<IRConvertComponent>()->getCancelButton().triggerClick();
    pumpMessages();
    EXPECT_EQ(describe(), "Cab New IR Group 1(Room Hall)");

    library->performMenuItem(LibraryView::convertMenuItem, cab);
    auto* dialog = frontDialogContent<IRConvertComponent>();
    ASSERT_NE(dialog, nullptr);
    dialog->getMonoButton().setToggleState(true, juce::dontSendNotification);
    dialog->getRateBox().setSelectedItemIndex(2, juce::dontSendNotification);
    dialog->getLengthEditor().setText("1");
    const auto options = dialog->getOptions();
    EXPECT_TRUE(options.mono);
    EXPECT_EQ(options.sampleRate, 48000.0);
    EXPECT_EQ(options.maxLengthMs, 1.0);
    dialog->getConvertButton().triggerClick();
    pumpMessages();
    EXPECT_EQ(describe(), "Cab Cab " + describeConversion(options).toStdString() + " New IR Group 1(Room Hall)")
        << "the converted entry comes right after the original";
    EXPECT_EQ(irLibrary().getFileOf(cab).loadFileAsString(), original) << "the original file is kept";

    // A conversion that fails (the entry's file is gone) says why and adds nothing.
    const auto before = describe();
    ASSERT_TRUE(irLibrary().getFileOf(cab).deleteFile());
    library->performMenuItem(LibraryView::convertMenuItem, cab);
    ASSERT_NE(frontDialogContent<IRConvertComponent>(), nullptr);
    frontDialogContent<IRConvertComponent>()->getConvertButton().triggerClick();
    pumpMessages();
    auto* message = frontDialogContent<MessageDialog>();
    ASSERT_NE(message, nullptr) << "the failure is shown";
    EXPECT_TRUE(message->getMessage().isNotEmpty());
    EXPECT_EQ(describe(), before);
}

namespace
{
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// The rows the tree shows: "+" before an open group, "*" after a selected item.
std::string shownRows(juce::TreeView& tree)
{
    juce::StringArray rows;
    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
    {
        auto* item = dynamic_cast<LibraryTreeItem*>(tree.getItemOnRow(row));
        if (item == nullptr)
            continue;
        rows.add((item->isOpen() ? "+" : "") + item->getNode()[LibraryIds::name].toString()
                 + (item->isSelected() ? "*" : ""));
    }
    return rows.joinIntoString(" ").toStdString();
}
} // namespace

// A library of three groups and a loose entry, names in several scripts and cases.
class IRLibrarySearch : public IRLibraryView
{
protected:
    void SetUp() override
    {
        IRLibraryView::SetUp();
        dropFiles({ desktopWav("Clean.wav") }, rowPoint(0));
        dropFiles(desktopWavs({ "Mesa SM57.wav", "Mesa R121.wav", "ÄRGER sm57.wav" }), rowPoint(1));
        dropFiles(desktopWavs({ "グリーンバック SM57.wav", "グリーンバック U87.wav" }), rowPoint(2));
        dropFiles(desktopWavs({ "Room.wav", "Hall.wav" }), rowPoint(3));
        auto& model = irLibrary();
        model.rename(model.getRoot().getChild(1), "Mesa");
        model.rename(model.getRoot().getChild(2), utf8("日本"));
        model.rename(model.getRoot().getChild(3), "Rooms");
        // Mesa open, the others closed, Clean and Room selected.
        itemOnRow(3).setOpen(true);
        itemOnRow(1).setOpen(true);
        select({ 0, 7 });
        ASSERT_EQ(shownRows(tree()), "Clean* +Mesa Mesa SM57 Mesa R121 ÄRGER sm57 日本 +Rooms Room* Hall");
    }

    void type(const char* text)
    {
        library->getSearchField().grabKeyboardFocus();
        library->getSearchField().insertTextAtCaret(utf8(text));
        pumpMessages(20);
    }
};

TEST_F(IRLibrarySearch, TypingShowsMatchesOfAnyCaseAndScriptWithTheirGroupsOpenAndEscapeRestores)
{
    type("sm57");
    EXPECT_EQ(shownRows(tree()), "+Mesa Mesa SM57 ÄRGER sm57 +日本 グリーンバック SM57");
    EXPECT_EQ(library->getMatchCountText(), "3 found");

    // Keystroke by keystroke; neither case nor accents count.
    library->getSearchField().clear();
    type("är");
    EXPECT_EQ(shownRows(tree()), "+Mesa ÄRGER sm57");
    type("ger");
    EXPECT_EQ(library->getMatchCountText(), "1 found");
    // A group's name shows the group with its entries.
    library->getSearchField().clear();
    type("rooms");
    EXPECT_EQ(shownRows(tree()), "+Rooms Room Hall");
    EXPECT_EQ(library->getMatchCountText(), "2 found");
    // An entry the next key still shows stays selected.
    library->getSearchField().clear();
    type("sm");
    select({ 1 });
    type("57");
    EXPECT_EQ(shownRows(tree()), "+Mesa Mesa SM57* ÄRGER sm57 +日本 グリーンバック SM57");
    library->getSearchField().clear();
    type("グリーン");
    EXPECT_EQ(shownRows(tree()), "+日本 グリーンバック SM57 グリーンバック U87");
    type("x");
    EXPECT_EQ(shownRows(tree()), "");
    EXPECT_EQ(library->getMatchCountText(), "0 found");

    // Escape clears the field and brings back the groups open before and the selection.
    EXPECT_TRUE(library->getSearchField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpMessages(20);
    EXPECT_EQ(library->getSearchField().getText(), "");
    EXPECT_EQ(library->getMatchCountText(), "");
    EXPECT_EQ(shownRows(tree()), "Clean* +Mesa Mesa SM57 Mesa R121 ÄRGER sm57 日本 +Rooms Room* Hall");

    // Clearing the field by hand does the same.
    type("hall");
    EXPECT_EQ(shownRows(tree()), "+Rooms Hall");
    library->getSearchField().setText({}, true);
    pumpMessages(20);
    EXPECT_EQ(shownRows(tree()), "Clean* +Mesa Mesa SM57 Mesa R121 ÄRGER sm57 日本 +Rooms Room* Hall");
}

TEST_F(IRLibrarySearch, DragsOutOfWithinAndOntoAFilteredTreeActOnTheEntriesShown)
{
    type("sm57"); // rows: Mesa, Mesa SM57, ÄRGER sm57, 日本, グリーンバック SM57

    // A selected group gives the slot list and a drag out only the entries it shows.
    select({ 0 });
    EXPECT_EQ(library->getSelectedIRCount(), 2);
    juce::Array<juce::File> files;
    juce::StringArray names;
    library->getSelectedIRFiles(files, names, 10);
    EXPECT_EQ(names, (juce::StringArray { juce::String("Mesa SM57"), utf8("ÄRGER sm57") }));
    juce::StringArray offered;
    bool canMove = false;
    ASSERT_TRUE(library->shouldDropFilesWhenDraggedExternally({ LibraryView::groupDragDescription, &tree(), {} },
                                                              offered, canMove));
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(juce::File(offered[0])),
              (juce::StringArray { juce::String("1 - Mesa SM57.wav"), utf8("2 - ÄRGER sm57.wav") }));

    // A move onto the top of a shown entry lands just above it in the whole group: after the
    // hidden "Mesa R121", not in its place.
    select({ 4 }); // グリーンバック SM57
    dropLibraryItems(LibraryView::irDragDescription, rowPoint(2, 0.2f));
    EXPECT_EQ(describe(), "Clean Mesa(Mesa SM57 Mesa R121 グリーンバック SM57 ÄRGER sm57) 日本(グリーンバック U87) "
                          "Rooms(Room Hall)");

    // A file dropped on top of the first row shown goes before that group, not before the hidden
    // "Clean".
    select({});
    dropFiles({ desktopWav("Marshall SM57.wav") }, rowPoint(0, 0.1f));
    EXPECT_EQ(describe(), "Clean Marshall SM57 Mesa(Mesa SM57 Mesa R121 グリーンバック SM57 ÄRGER sm57) "
                          "日本(グリーンバック U87) Rooms(Room Hall)");
    EXPECT_EQ(library->getMatchCountText(), "4 found");
    saveScreenshot(*library, "LibrarySearch.png");
}

TEST_F(IRLibraryView, ASearchShowingThousandsOfEntriesOpensEveryGroupInTurnAndClearingClosesThem)
{
    // Fault: groups a search shows, put off to a later turn of the message thread, left closed.
    auto root = makeLibraryRoot();
    for (int g = 0; g < 150; ++g)
    {
        auto group = makeGroupNode("Cab " + juce::String(g));
        for (int i = 0; i < 40; ++i)
            group.appendChild(makeIRNode("pos " + juce::String(i), juce::String(g * 40 + i) + ".wav"), nullptr);
        root.appendChild(group, nullptr);
    }
    ASSERT_TRUE(folders.getLibraryFolder().createDirectory().wasOk());
    ASSERT_TRUE(writeLibraryDatabase(root, folders.getDatabaseFile()).wasOk());
    openLibrary();

    library->setSearchText("pos");
    const auto allOpen = [&] {
        for (int g = 0; g < tree().getRootItem()->getNumSubItems(); ++g)
            if (!tree().getRootItem()->getSubItem(g)->isOpen())
                return false;
        return true;
    };
    ASSERT_TRUE(pumpMessagesUntil(allOpen, std::chrono::seconds(20)));
    EXPECT_EQ(tree().getNumRowsInTree(), 150 + 150 * 40);
    EXPECT_EQ(library->getMatchCountText(), "6000 found");

    library->setSearchText({});
    pumpMessages(20);
    EXPECT_EQ(tree().getNumRowsInTree(), 150) << "the groups closed before the search are closed again";
}

TEST_F(IRLibraryView, ADroppedFolderIsImportedOnAWorkerAsNestedGroupsAndOtherFilesAreCounted)
{
    const auto pack = temp.get().getChildFile("desktop/Pack");
    writeTestWav(pack.getChildFile("a.wav"));
    writeTestWav(pack.getChildFile("Sub/b.wav"));
    ASSERT_TRUE(pack.getChildFile("notes.txt").create().wasOk());
    ASSERT_TRUE(pack.getChildFile("Sub/cover.jpg").create().wasOk());

    dropFiles({ pack.getFullPathName() }, rowPoint(0));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !library->isImporting(); }, std::chrono::seconds(20)));
    EXPECT_EQ(describe(), "Pack(Sub(b) a)");
    const auto a = irLibrary().getRoot().getChild(0).getChild(1);
    EXPECT_TRUE(irLibrary().getFileOf(a).existsAsFile()) << "an entry shown has its file, even while the save goes on";
    ASSERT_TRUE(pumpMessagesUntil([&] { return !irLibrary().isSavingInBackground(); }, std::chrono::seconds(20)));
    auto* message = frontDialogContent<MessageDialog>();
    ASSERT_NE(message, nullptr) << "the skipped files are told";
    EXPECT_EQ(message->getMessage(), "Files skipped because they are not WAV files: 2");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root), describe());

    library->undo();
    EXPECT_EQ(describe(), "");
    EXPECT_TRUE(LibraryUnderTest::fileNamesIn(folders.getLibraryFolder()).isEmpty());
}

TEST_F(IRLibrarySearch, TheSearchSpeaksJapanese)
{
    ScopedJapaneseTexts japanese;
    openLibrary();
    EXPECT_EQ(library->getSearchField().getTextToShowWhenEmpty(), utf8("検索"));
    type("SM57");
    EXPECT_EQ(library->getMatchCountText(), utf8("3 件"));
    saveScreenshot(*library, "LibrarySearch-ja.png");
}
