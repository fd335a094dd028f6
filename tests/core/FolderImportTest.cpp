/*
 * Runs folder imports end to end on a library in a temporary folder. planImport scans what was
 * dropped and counts what it leaves out, copyForImport copies the planned WAV files into the
 * library folder, and addImported then turns those copies into groups and entries as one undoable
 * step. Results are checked as the tree printed by describe(), where a group shows its children in
 * brackets, as the file names in the library folder, and as the database read back from disk. The
 * expected counts and trees all rest on the small pack of files built here.
 */
#include "ir/storage/FolderImport.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
// A pack as IRs are sold: WAV files in nested folders, with notes and pictures beside them.
juce::File makePack(const juce::File& parent)
{
    const auto pack = parent.getChildFile("Pack");
    // The paths are listed out of order on purpose: b before a, and 10 before 2, so the order the
    // tests expect has to come from the import. Adding a file here changes the counts in the tests
    // below.
    for (const auto* path : { "b.wav", "a.WAV", "Mics/SM57/x.wav", "Mics/R121/y.wav", "Mics/10/z.wav", "Mics/2/w.wav" })
        writeTestWav(pack.getChildFile(path));
    for (const auto* path : { "notes.txt", "Mics/cover.jpg", "Empty/readme.txt" })
        EXPECT_TRUE(pack.getChildFile(path).create().wasOk());
    // It ends in .wav like the six above, so only the leading dot can keep it out of the plan.
    EXPECT_TRUE(pack.getChildFile("Mics/SM57/.hidden.wav").create().wasOk());
    return pack;
}
} // namespace

TEST(FolderImport, NestedFoldersBecomeNestedGroupsInNameOrderAndOtherFilesAreCounted)
{
    LibraryUnderTest p;
    const auto pack = makePack(p.temp.get().getChildFile("desktop"));

    const auto plan = planImport({ pack });
    EXPECT_EQ(plan.getNumFiles(), 6);
    EXPECT_EQ(plan.leftOut.notWav, 3) << "notes.txt, cover.jpg and readme.txt";
    EXPECT_EQ(plan.leftOut.hidden, 1) << ".hidden.wav";

    const auto imported = copyForImport(p.folders, plan);
    EXPECT_FALSE(imported.cancelled);
    ASSERT_TRUE(p.irLibrary.addImported(imported, -1, {}, {}).wasOk());
    // Subfolders before files, numbers in number order; the folder without WAV files is left out.
    EXPECT_EQ(p.describe(), "Pack(Mics(2(w) 10(z) R121(y) SM57(x)) a b)");
    // groupCount still stands at 1 after this import, and the loose files further down then get
    // the name "New IR Group 1".
    EXPECT_EQ(static_cast<int>(p.irLibrary.getRoot()[LibraryIds::groupCount]), 1) << "no \"New IR Group\" was made";
    // Equal lists mean that no copy lies in the folder without an entry and no entry lacks its
    // file.
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(p.folders.getDatabaseFile()).root), p.describe());

    // Loose files with folders: the loose ones make their group as before, the folder follows it.
    const auto loose = writeTestWav(p.temp.get().getChildFile("desktop/c.wav"));
    const auto loose2 = writeTestWav(p.temp.get().getChildFile("desktop/d.wav"));
    // The two loose files stand on either side of the folder in the list, yet share one group.
    // Index 0 puts both new groups ahead of Pack, and x appears a second time beside the one
    // already imported.
    ASSERT_TRUE(
        p.irLibrary
            .addImported(copyForImport(p.folders, planImport({ loose, pack.getChildFile("Mics/SM57"), loose2 })), 0, {},
                         {})
            .wasOk());
    EXPECT_EQ(p.describe(), "New IR Group 1(c d) SM57(x) Pack(Mics(2(w) 10(z) R121(y) SM57(x)) a b)");
}

TEST(FolderImport, CancelKeepsWhatWasCopiedAsOneUndoableStep)
{
    LibraryUnderTest p;
    const auto pack = makePack(p.temp.get().getChildFile("desktop"));

    int asked = 0;
    // The callback gets the number copied so far before each file. It agrees at 0, 1 and 2 and
    // refuses at 3, so exactly three files are copied.
    const auto imported = copyForImport(p.folders, planImport({ pack }), [&](int copied) {
        EXPECT_EQ(copied, asked++);
        return copied < 3; // Cancel while the fourth file is next
    });
    EXPECT_TRUE(imported.cancelled);
    EXPECT_EQ(imported.getNumCopied(), 3);
    ASSERT_TRUE(p.irLibrary.addImported(imported, -1, {}, {}).wasOk());
    // Copying follows the order of the tree, so w, z and y come first. SM57, whose only file was
    // not reached, leaves no empty group.
    EXPECT_EQ(p.describe(), "Pack(Mics(2(w) 10(z) R121(y)))");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()).size(), 3);
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(p.folders.getDatabaseFile()).root), p.describe());

    // One undo takes the whole import back, files included.
    ASSERT_TRUE(p.irLibrary.undo().wasOk());
    EXPECT_EQ(p.describe(), "");
    EXPECT_TRUE(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()).isEmpty());
    // Nothing is left to undo, which shows that groups, entries and files went in as a single
    // step.
    EXPECT_FALSE(p.undoManager.canUndo());
    EXPECT_EQ(LibraryUnderTest::describe(readLibraryDatabase(p.folders.getDatabaseFile()).root), "");

    // An import thrown away (the program quitting) leaves no file behind.
    auto dropped = copyForImport(p.folders, planImport({ pack }));
    // The copies are in the library folder before any entry refers to them, so an import that is
    // never added has to be discarded to remove them.
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()).size(), 6);
    dropped.discard();
    EXPECT_TRUE(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()).isEmpty());
}

namespace
{
// "<parent>/Deep/L1/L2/.../L<levels>/x.wav": the WAV file in a folder `levels` below the dropped one.
juce::File makeNestedFolders(const juce::File& parent, int levels)
{
    // With levels = 2 the file is Deep/L1/L2/x.wav. Deep itself is returned, so it is the dropped
    // folder and the levels count from below it.
    auto folder = parent.getChildFile("Deep");
    for (int level = 1; level <= levels; ++level)
        folder = folder.getChildFile("L" + juce::String(level));
    writeTestWav(folder.getChildFile("x.wav"));
    return parent.getChildFile("Deep");
}
} // namespace

TEST(FolderImport, EveryItemLeftOutIsCountedByItsReason)
{
    LibraryUnderTest p;
    const auto pack = makePack(p.temp.get().getChildFile("desktop"));
    // The hidden folder counts once as a whole. Its config file is not added to the files that are
    // not WAV, which stay at 3.
    ASSERT_TRUE(pack.getChildFile(".git/config").create().wasOk());
    writeTestWav(pack.getChildFile("._b.wav"));
#if !JUCE_WINDOWS
    // Windows gives links to folders only to administrators.
    ASSERT_TRUE(pack.getChildFile("Mics").createSymbolicLink(pack.getChildFile("Link to Mics"), true));
#endif
    makeNestedFolders(pack, maxImportedFolderDepth);

    const auto plan = planImport({ pack });
    EXPECT_EQ(plan.leftOut.notWav, 3);
    EXPECT_EQ(plan.leftOut.hidden, 3) << ".hidden.wav, ._b.wav and the folder .git";
    EXPECT_EQ(plan.leftOut.tooDeep, 1) << "Deep sits one level below the pack";
    // Still the six of the plain pack: following the link would count the four files under Mics
    // twice and give ten.
    EXPECT_EQ(plan.getNumFiles(), 6);
#if !JUCE_WINDOWS
    EXPECT_EQ(plan.leftOut.folderLinks, 1);
    EXPECT_EQ(
        plan.leftOut.describe(),
        juce::StringArray({ "Files skipped because they are not WAV files: 3", "Hidden files and folders left out: 3",
                            "Links to folders left out: 1", "Folders left out because they are nested too deep: 1" }));
#endif
}

TEST(FolderImport, TheDeepestFolderKeptReloadsAndADeeperOneIsLeftOutWithoutAGroup)
{
    // Fault: the import kept one level more than the library's reader accepts, and the next
    // start set the whole library aside as damaged.
    LibraryUnderTest p;
    const auto atLimit = makeNestedFolders(p.temp.get().getChildFile("at"), maxImportedFolderDepth);
    const auto imported = copyForImport(p.folders, planImport({ atLimit }));
    ASSERT_EQ(imported.getNumCopied(), 1);
    ASSERT_TRUE(p.irLibrary.addImported(imported, -1, {}, {}).wasOk());
    const auto reread = readLibraryDatabase(p.folders.getDatabaseFile());
    EXPECT_TRUE(reread.problem.isEmpty()) << reread.problem;
    EXPECT_EQ(LibraryUnderTest::describe(reread.root), p.describe());
    // Comparing descriptions alone would also pass if both trees had lost the file, so the entry
    // itself is counted.
    EXPECT_EQ(collectIRNodes(reread.root).size(), 1);

    // One level deeper: nothing to import, and no empty group either.
    const auto pastLimit = makeNestedFolders(p.temp.get().getChildFile("past"), maxImportedFolderDepth + 1);
    const auto plan = planImport({ pastLimit });
    EXPECT_EQ(plan.leftOut.tooDeep, 1);
    const auto groups = p.irLibrary.getRoot().getNumChildren();
    ASSERT_TRUE(p.irLibrary.addImported(copyForImport(p.folders, plan), -1, {}, {}).wasOk());
    EXPECT_EQ(p.irLibrary.getRoot().getNumChildren(), groups);
    // The folder "none" was never created, so this plan is empty for another reason than depth.
    ASSERT_TRUE(
        p.irLibrary.addImported(copyForImport(p.folders, planImport({ p.temp.get().getChildFile("none") })), -1, {}, {})
            .wasOk());
    EXPECT_EQ(p.irLibrary.getRoot().getNumChildren(), groups) << "an import of nothing adds no \"New IR Group\"";
}

TEST(FolderImport, AScanStoppedHalfWayPlansNothing)
{
    LibraryUnderTest p;
    const auto pack = makePack(p.temp.get().getChildFile("desktop"));
    int foldersRead = 0;
    // The callback agrees for the first two folders and refuses at the third; a count above 3
    // would mean that the scan went on after the refusal.
    const auto plan = planImport({ pack }, [&] { return ++foldersRead < 3; });
    EXPECT_TRUE(plan.cancelled);
    EXPECT_EQ(foldersRead, 3) << "the scan stopped at once";
    // A stopped scan yields no files at all, unlike a stopped copy, which keeps those already
    // made.
    EXPECT_EQ(plan.getNumFiles(), 0);
    const auto imported = copyForImport(p.folders, plan);
    // The cancelled mark passes from the plan to the import, so an empty result can be told from a
    // pack without WAV files.
    EXPECT_TRUE(imported.cancelled);
    EXPECT_EQ(imported.getNumCopied(), 0);
}
