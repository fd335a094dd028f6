/*
 * Performs edits on a library in a temporary folder and compares the tree, the files and the saved
 * database afterwards. The first test runs a table of step sequences, each on a fresh library, and
 * puts the same checks to all of them. Deleting moves an entry's file to a deletion folder, undo
 * moves it back, and closing the library removes that folder, so the place of a file tells which
 * state an edit is in. Several later tests put a file or folder in the way to make one move fail,
 * then check that tree and files still agree.
 */
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Uses EXPECT, so a failed step is reported with its message and the remaining steps still run.
void ok(const juce::Result& result)
{
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
}

// One row of the table: the steps to run and the state they must leave behind.
struct Sequence
{
    const char* label;
    std::function<void(LibraryUnderTest&)> steps;
    // As describe() gives it: items in order with spaces between them, and a group as its name
    // followed by its children in brackets. "x c New IR Group 1(a b)" is two loose entries and a
    // group of two.
    const char* tree;    // the library afterwards
    // The number the next new group gets. It starts at 1, goes up by one with each import of
    // several files, and does not go down on undo or deletion.
    int groupCount;      // "GroupCount" afterwards
    int filesInDeletion; // files kept for undo in the deletion folder
};
} // namespace

TEST(LibraryEdit, SequencesGiveTheExpectedTreeAndFiles)
{
    const Sequence sequences[] = {
        { "import one file", [](auto& p) { ok(p.import({ "a" })); }, "a", 1, 0 },
        { "import one file, undo",
          [](auto& p) {
              ok(p.import({ "a" }));
              // Undoing an import keeps the copied file in the deletion folder, hence the 1 below,
              // so that redo can bring it back.
              ok(p.irLibrary.undo());
          },
          "", 1, 1 },
        { "import one file, undo, redo",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.irLibrary.undo());
              ok(p.irLibrary.redo());
          },
          "a", 1, 0 },
        { "import three files",
          [](auto& p) {
              ok(p.import({ "a", "b", "c" }));
          },
          "New IR Group 1(a b c)", 2, 0 },
        { "import three files, undo: GroupCount keeps its value",
          [](auto& p) {
              ok(p.import({ "a", "b", "c" }));
              // All three files wait for a redo, while the count stays at 2.
              ok(p.irLibrary.undo());
          },
          "", 2, 3 },
        { "import three, undo, redo",
          [](auto& p) {
              ok(p.import({ "a", "b", "c" }));
              ok(p.irLibrary.undo());
              ok(p.irLibrary.redo());
          },
          "New IR Group 1(a b c)", 2, 0 },
        { "two multi-file imports",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.import({ "c", "d" }));
          },
          "New IR Group 1(a b) New IR Group 2(c d)", 3, 0 },
        { "the same file twice",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.import({ "a" }));
          },
          "a a", 1, 0 },
        { "one file with an entry in a group selected lands before it",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              // The selected b is at index 1 of its group, and c takes that index, pushing b down.
              ok(p.import({ "c" }, "b"));
          },
          "New IR Group 1(a c b)", 2, 0 },
        { "one file with a group selected lands beside the group",
          [](auto& p) {
              ok(p.import({ "x" }));
              ok(p.import({ "a", "b" }));
              // A selected group counts as a place in its parent, not as a target to import into:
              // the group is at index 1 of the root, and c goes there.
              ok(p.import({ "c" }, "New IR Group 1"));
          },
          "x c New IR Group 1(a b)", 2, 0 },
        { "several files with an entry in a group selected: new group at that group's place",
          [](auto& p) {
              ok(p.import({ "x" }));
              ok(p.import({ "a", "b" }));
              // A new group is not nested. The selected b leads to its group's index in the root,
              // 1, and the new group goes in there with the next number.
              ok(p.import({ "c", "d" }, "b"));
          },
          "x New IR Group 2(c d) New IR Group 1(a b)", 3, 0 },
        { "delete an entry",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.import({ "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "a" })));
          },
          "b", 1, 1 },
        { "delete an entry, undo",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.import({ "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "a" })));
              ok(p.irLibrary.undo());
          },
          "a b", 1, 0 },
        { "delete an entry, undo, redo",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.import({ "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "a" })));
              ok(p.irLibrary.undo());
              ok(p.irLibrary.redo());
          },
          "b", 1, 1 },
        { "delete a group",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "New IR Group 1" })));
          },
          "", 2, 2 },
        { "delete a group, undo: entries back in the group, files back",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "New IR Group 1" })));
              ok(p.irLibrary.undo());
          },
          "New IR Group 1(a b)", 2, 0 },
        { "delete a group and one of its entries: each entry once",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              // Entry a is reached twice, by itself and through its group. Had it been handled
              // twice, its second move would have failed, as the file was already gone.
              ok(p.irLibrary.deleteItems(p.nodes({ "a", "New IR Group 1" })));
          },
          "", 2, 2 },
        { "delete the last entry of a group removes the group",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.irLibrary.deleteItems(p.nodes({ "a", "b" })));
          },
          "", 2, 2 },
        { "delete a nested group with its entries",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.import({ "c", "d" }));
              // Group 2 goes in at index 0 of group 1, so the deletion below has to reach entries
              // two levels down: four files in all.
              ok(p.irLibrary.moveItems(p.nodes({ "New IR Group 2" }), p.node("New IR Group 1"), 0));
              ok(p.irLibrary.deleteItems(p.nodes({ "New IR Group 1" })));
          },
          "", 3, 4 },
        { "rename",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.irLibrary.rename(p.node("a"), "x"));
          },
          "x", 1, 0 },
        { "rename, undo",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.irLibrary.rename(p.node("a"), "x"));
              ok(p.irLibrary.undo());
          },
          "a", 1, 0 },
        { "rename, undo, redo",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.irLibrary.rename(p.node("a"), "x"));
              ok(p.irLibrary.undo());
              ok(p.irLibrary.redo());
          },
          "x", 1, 0 },
        { "an unchanged rename adds nothing: undo undoes the import",
          [](auto& p) {
              ok(p.import({ "a" }));
              // Had the unchanged name been recorded as a step, the undo below would take back
              // that step and leave a in the tree.
              ok(p.irLibrary.rename(p.node("a"), "a"));
              ok(p.irLibrary.undo());
          },
          "", 1, 1 },
        { "only the last step can be undone",
          [](auto& p) {
              ok(p.import({ "a" }));
              ok(p.irLibrary.rename(p.node("a"), "x"));
              ok(p.irLibrary.undo());
              // The second undo finds nothing to take back. It reports success and changes
              // nothing, so the import stays.
              ok(p.irLibrary.undo());
          },
          "a", 1, 0 },
        { "move an entry one place down lands one place lower",
          [](auto& p) {
              ok(p.import({ "a", "b", "c" }));
              // The target index counts places before a is taken out: 2 means in front of c. Once
              // a has left index 0, that place is index 1, which gives b a c.
              ok(p.irLibrary.moveItems(p.nodes({ "a" }), p.node("New IR Group 1"), 2));
          },
          "New IR Group 1(b a c)", 2, 0 },
        { "moving the last entries out of a group removes the group",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              // An index of -1 appends at the end. The group is left empty and goes too, in the
              // same step, but GroupCount stays at 2.
              ok(p.irLibrary.moveItems(p.nodes({ "a", "b" }), p.irLibrary.getRoot(), -1));
          },
          "a b", 2, 0 },
        { "move out of a group, undo",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              ok(p.irLibrary.moveItems(p.nodes({ "a", "b" }), p.irLibrary.getRoot(), -1));
              // One undo has to bring back both the removed group and its entries in their old
              // order.
              ok(p.irLibrary.undo());
          },
          "New IR Group 1(a b)", 2, 0 },
        { "a group is not moved into itself",
          [](auto& p) {
              ok(p.import({ "a", "b" }));
              // The move is passed over without an error: the result is ok and the tree stays as
              // it was.
              ok(p.irLibrary.moveItems(p.nodes({ "New IR Group 1" }), p.node("New IR Group 1"), 0));
          },
          "New IR Group 1(a b)", 2, 0 },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE(sequence.label);
        // A fresh library for each row, so no files, undo steps or group numbers carry over from
        // the row before.
        LibraryUnderTest p;
        sequence.steps(p);

        EXPECT_EQ(p.describe(), sequence.tree);
        EXPECT_EQ(int(p.irLibrary.getRoot()[LibraryIds::groupCount]), sequence.groupCount);
        // Every entry has its file in the library folder, and the library folder holds no file without an entry.
        EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
        EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getDeletionFolder()).size(), sequence.filesInDeletion);
        // What is on disk is what is shown.
        if (p.folders.getDatabaseFile().exists())
        {
            EXPECT_TRUE(readLibraryDatabase(p.folders.getDatabaseFile()).root.isEquivalentTo(p.irLibrary.getRoot()));
        }
    }
}

TEST(LibraryEdit, ClosingTheLibraryMakesDeletionsFinal)
{
    LibraryUnderTest p;
    ok(p.import({ "a" }));
    {
        // The library that deletes is the one that closes (another program's library leaves
        // the deletion folder alone).
        IRLibrary closing(p.folders, p.undoManager);
        // Opens the same folders as p and reads the entry that p's import saved. From here on
        // p.irLibrary shows an outdated tree, so the checks below look at the folders and the undo
        // manager instead.
        ASSERT_TRUE(closing.deserialize().wasOk());
        ok(closing.deleteItems({ closing.getRoot().getChild(0) }));
        ASSERT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getDeletionFolder()).size(), 1);
    }
    EXPECT_FALSE(p.folders.getDeletionFolder().exists());
    EXPECT_TRUE(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()).isEmpty());
    // The files are gone for good, so an undo step left behind would restore an entry without a
    // file.
    EXPECT_FALSE(p.undoManager.canUndo());
}

TEST(LibraryEdit, FilesThatCannotBeCopiedAreNamedAndTheOthersImported)
{
    LibraryUnderTest p;
    const auto sources = p.temp.get().getChildFile("sources");
    const auto good1 = writeTestWav(sources.getChildFile("one.wav"));
    const auto missing = sources.getChildFile("missing.wav");
    const auto folder = sources.getChildFile("folder.wav");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // Written by the same helper as the accepted files, so the extension is what sets it apart.
    // The next file, with .WAV in capitals, must be accepted.
    const auto notWav = writeTestWav(sources.getChildFile("two.aif"));
    const auto good2 = writeTestWav(sources.getChildFile("three.WAV"));

    const auto imported = p.irLibrary.importFiles({ good1, missing, folder, notWav, good2 }, -1, {}, {});
    // The result is a failure although two files were imported: it reports the three that were
    // not, and does not take the others back.
    ASSERT_TRUE(imported.failed());
    for (const auto& bad : { missing, folder, notWav })
        EXPECT_TRUE(imported.getErrorMessage().contains(bad.getFullPathName())) << imported.getErrorMessage();
    EXPECT_FALSE(imported.getErrorMessage().contains(good1.getFullPathName()));

    // The two files left over still come in as a group, in the order given.
    EXPECT_EQ(p.describe(), "New IR Group 1(one three)");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
}

TEST(LibraryEdit, AnEntryStaysWhenItsFileCannotBeMovedToTheDeletionFolder)
{
    LibraryUnderTest p;
    ok(p.import({ "a", "b", "c" }));
    // A non-empty folder where b's file would go makes that one move fail.
    const auto bFile = p.irLibrary.getFileOf(p.node("b"));
    // A file keeps its name when it moves to the deletion folder, which is how the test knows what
    // path to block.
    ASSERT_TRUE(p.folders.getDeletionFolder().getChildFile(bFile.getFileName()).getChildFile("x").create().wasOk());

    // Deleting the group handles its files one by one: a and c go, b stays, and the group stays
    // because it still has an entry.
    const auto deleted = p.irLibrary.deleteItems(p.nodes({ "New IR Group 1" }));
    ASSERT_TRUE(deleted.failed());
    EXPECT_TRUE(deleted.getErrorMessage().contains("\"b\" was not deleted")) << deleted.getErrorMessage();
    EXPECT_EQ(p.describe(), "New IR Group 1(b)");
    EXPECT_TRUE(bFile.existsAsFile());

    // Undo has to put a and c back on either side of b, which never left, and not simply append
    // them.
    ok(p.irLibrary.undo());
    EXPECT_EQ(p.describe(), "New IR Group 1(a b c)");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
}

TEST(LibraryEdit, NothingIsDeletedWhenTheDeletionFolderCannotBeMade)
{
    LibraryUnderTest p;
    ok(p.import({ "a" }));
    ASSERT_TRUE(p.folders.getDeletionFolder().create().wasOk()); // a file where the folder goes

    // Without the folder there is nowhere to keep the file for undo, so both the entry and its
    // file stay.
    const auto deleted = p.irLibrary.deleteItems(p.nodes({ "a" }));
    EXPECT_TRUE(deleted.failed());
    EXPECT_EQ(p.describe(), "a");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
}

TEST(LibraryEdit, AnEntryIsNotShownRestoredWhenItsFileCannotBeMovedBack)
{
    LibraryUnderTest p;
    ok(p.import({ "a" }));
    ok(p.import({ "b" }));
    // The path is taken now because the entry cannot be looked up by name once it is deleted.
    const auto aFile = p.irLibrary.getFileOf(p.node("a"));
    // Both entries go in one step, so the undo below has one file it can move back and one it
    // cannot.
    ok(p.irLibrary.deleteItems(p.nodes({ "a", "b" })));
    ASSERT_TRUE(aFile.getChildFile("x").create().wasOk()); // a non-empty folder where a's file returns

    const auto undone = p.irLibrary.undo();
    ASSERT_TRUE(undone.failed());
    EXPECT_TRUE(undone.getErrorMessage().contains("\"a\" was not restored")) << undone.getErrorMessage();
    EXPECT_EQ(p.describe(), "b");
    // The file that could not return is kept in the deletion folder and is not lost.
    EXPECT_TRUE(p.folders.getDeletionFolder().getChildFile(aFile.getFileName()).existsAsFile());
    // The half-restored state must be saved as well, so the disk agrees with the tree after a
    // failed undo.
    EXPECT_TRUE(readLibraryDatabase(p.folders.getDatabaseFile()).root.isEquivalentTo(p.irLibrary.getRoot()));
}

TEST(LibraryEdit, SelectedFilesForThePedalSkipNestedGroups)
{
    LibraryUnderTest p;
    ok(p.import({ "a", "b" }));
    ok(p.import({ "c", "d" }));
    ok(p.import({ "e" }));
    // Appends group 2 to group 1, giving a group that holds both entries and a group.
    ok(p.irLibrary.moveItems(p.nodes({ "New IR Group 2" }), p.node("New IR Group 1"), -1));
    ASSERT_EQ(p.describe(), "New IR Group 1(a b New IR Group 2(c d)) e");

    juce::Array<juce::File> files;
    juce::StringArray names;
    // The group adds its own entries a and b but not c and d from the group inside it. Selecting b
    // as well does not list it twice, and the limit of 10 is not reached.
    p.irLibrary.getSelectedIRFiles(p.nodes({ "New IR Group 1", "b", "e" }), files, names, 10);
    EXPECT_EQ(names, juce::StringArray({ "a", "b", "e" }));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[2], p.irLibrary.getFileOf(p.node("e")));

    files.clear();
    names.clear();
    // The limit of 1 ends the list after the first item. That this is e, although a comes first in
    // the tree, shows that the order of the selection counts.
    p.irLibrary.getSelectedIRFiles(p.nodes({ "e", "a" }), files, names, 1);
    EXPECT_EQ(names, juce::StringArray({ "e" }));
}

TEST(LibraryEdit, DragOutCopiesEntriesUnderTheirNames)
{
    LibraryUnderTest p;
    ok(p.import({ "a", "b" }));
    ok(p.import({ "c" }));
    ok(p.irLibrary.rename(p.node("b"), "Bright"));
    const auto exportFolder = p.folders.getExportFolder();
    auto outcome = juce::Result::ok();

    // A single entry is exported as a plain file under its entry name. The second argument
    // receives the outcome, as the return value is the path to drag.
    const auto single = p.irLibrary.exportForDrag(p.nodes({ "c" }), outcome);
    ok(outcome);
    EXPECT_EQ(single, exportFolder.getChildFile("c.wav"));
    EXPECT_EQ(single.getSize(), p.irLibrary.getFileOf(p.node("c")).getSize());

    // A group is exported as a folder with its name. The files in it are numbered in group order
    // and carry the entries' present names, so b appears as Bright.
    const auto group = p.irLibrary.exportForDrag(p.nodes({ "New IR Group 1" }), outcome);
    ok(outcome);
    EXPECT_EQ(group, exportFolder.getChildFile("New IR Group 1"));
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(group), juce::StringArray({ "1 - a.wav", "2 - Bright.wav" }));
    EXPECT_FALSE(single.exists()) << "each drag starts with a fresh export folder";

    // Several loose items have no group to name the folder after, so it takes the name the next
    // new group would get: one import of several files has raised the count to 2. The numbers
    // follow the selection, so c comes before a.
    const auto mixed = p.irLibrary.exportForDrag(p.nodes({ "c", "a" }), outcome);
    ok(outcome);
    EXPECT_TRUE(mixed.getFileName().startsWith("New IR Group 2"));
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(mixed), juce::StringArray({ "1 - c.wav", "2 - a.wav" }));
}
