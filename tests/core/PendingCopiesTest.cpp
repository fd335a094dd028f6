/*
 * Follows imported files from hidden waiting copies to their final names in the library folder.
 * copyForImport writes the copies under hidden names, addImported saves a library that names them
 * and then puts them in place, and cleanPendingCopies settles what an interrupted import left.
 * This order matters: a copy becomes visible only once the saved library refers to it, and an
 * import lock keeps a clean-up from removing copies still in use.
 */
#include "ir/storage/PendingCopies.h"
#include "ir/storage/FolderImport.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Picks out waiting copies by name alone: "cab-1.wav" waits as ".cab-1.wav.part".
juce::StringArray waitingCopiesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& name : LibraryUnderTest::fileNamesIn(folder))
        if (name.startsWith(".") && name.endsWith(".part"))
            names.add(name);
    return names;
}
} // namespace

TEST(PendingCopies, ImportedCopiesWaitHiddenUntilTheLibraryNamingThemIsSaved)
{
    LibraryUnderTest p;
    juce::Array<juce::File> sources;
    for (const auto* name : { "a.wav", "b.wav" })
        sources.add(writeTestWav(p.temp.get().getChildFile("sources").getChildFile(name)));
    const auto libraryFolder = p.folders.getLibraryFolder();

    auto imported = copyForImport(p.folders, planImport(sources));
    ASSERT_EQ(imported.getNumCopied(), 2);
    // Comparing with the full listing shows that no file in the folder has a visible name yet.
    EXPECT_EQ(waitingCopiesIn(libraryFolder), LibraryUnderTest::fileNamesIn(libraryFolder))
        << "only waiting copies, which a killed import leaves for the next start to remove";
    // The copies are listed under their final names, which must not exist before the library is
    // saved.
    for (const auto& copy : imported.copies)
        EXPECT_FALSE(copy.exists());

    ASSERT_TRUE(p.irLibrary.addImported(imported, -1, "G", {}).wasOk());
    EXPECT_TRUE(waitingCopiesIn(libraryFolder).isEmpty());
    // Equal lists mean there is neither a file without an entry nor an entry without a file.
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(libraryFolder), p.referencedFileNames());
    EXPECT_EQ(p.referencedFileNames().size(), 2);
}

TEST(PendingCopies, CopiesPutInPlaceOnAWorkerAreThereWhenAskedForAndFailuresAreTold)
{
    // Faults: an entry shown before its file is in place (a preview or a load finding no file),
    // a rename that failed on the worker going untold, the library's lock left held.
    for (const bool placeTaken : { false, true })
    {
        SCOPED_TRACE(placeTaken ? "a folder stands where one copy goes" : "every copy can be put in place");
        LibraryUnderTest p;
        juce::Array<juce::File> sources;
        // With this many files the worker may still be renaming when the first entry is asked for
        // below.
        for (int i = 0; i < 200; ++i)
            sources.add(
                writeTestWav(p.temp.get().getChildFile("sources").getChildFile("ir" + juce::String(i) + ".wav")));
        auto imported = copyForImport(p.folders, planImport(sources));
        ASSERT_EQ(imported.getNumCopied(), 200);
        const auto blocked = imported.copies.getLast();
        if (placeTaken)
        {
            // Creating the inner file also creates the folder around it. A folder that is not
            // empty cannot be replaced by a rename, so just this one copy fails.
            ASSERT_TRUE(blocked.getChildFile("inside").create().wasOk());
        }

        // Empty until the callback runs, which keeps "not told yet" apart from "told of success".
        std::optional<juce::Result> told;
        // Succeeds even when one copy is blocked: the returned result covers saving the library,
        // and the callback later covers putting the files in place.
        ASSERT_TRUE(
            p.irLibrary.addImported(imported, -1, "G", {}, [&](const juce::Result& saved) { told = saved; }).wasOk());
        const auto entries = collectIRNodes(p.irLibrary.getRoot());
        ASSERT_EQ(entries.size(), 200);
        // Asked before any message is pumped, so the file has to be there without help from the
        // message loop.
        EXPECT_TRUE(p.irLibrary.getFileOf(entries.getFirst()).existsAsFile()) << "the file of an entry once asked for";

        ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, std::chrono::seconds(10)))
            << "the message thread is told without anything else happening in the library";
        EXPECT_EQ(told->failed(), placeTaken);
        if (placeTaken)
        {
            EXPECT_TRUE(told->getErrorMessage().contains(blocked.getFileName())) << told->getErrorMessage();
        }
        // The blocked copy keeps its hidden name instead of being deleted, so its audio is not
        // lost.
        EXPECT_EQ(waitingCopiesIn(p.folders.getLibraryFolder()).size(), placeTaken ? 1 : 0);
        EXPECT_TRUE(p.irLibrary.rename(entries.getFirst(), "Renamed").wasOk()) << "the lock was released";
        // The saved group still has all 200 entries, including the one whose file could not be put
        // in place.
        EXPECT_EQ(readLibraryDatabase(p.folders.getDatabaseFile()).root.getChild(0).getNumChildren(), 200);
    }
}

TEST(PendingCopies, AStartRemovesWhatInterruptedImportsLeftUnlessAnImportRuns)
{
    struct Case
    {
        const char* what;
        bool named;         // the saved library names the copy
        bool old;           // older than a start waits for
        bool importRunning; // another program holds the import lock
        bool waitingStays;  // the hidden copy is still there
        bool inPlace;       // the copy is in place under its name
    };
    const Case cases[] = {
        { "saved, not yet renamed (the program died between)", true, false, false, false, true },
        { "never saved, old", false, true, false, false, false },
        { "never saved, just made", false, false, false, true, false },
        { "never saved, old, while another program imports", false, true, true, true, false },
        { "saved, while another program imports", true, true, true, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LibraryUnderTest p;
        const auto copy = p.folders.getLibraryFolder().getChildFile("cab-1.wav");
        const auto waiting = writeTestWav(pendingCopyOf(copy));
        EXPECT_EQ(waiting.getFileName(), ".cab-1.wav.part");
        if (c.old)
        {
            // One minute has to be more than pendingCopyMinimumAge for the "old" rows to hold.
            ASSERT_TRUE(waiting.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::minutes(1)));
        }
        auto root = makeLibraryRoot();
        if (c.named)
            root.appendChild(makeIRNode("cab", copy.getFileName()), nullptr);
        // Stands in for the other program. The returned lock must live past the clean-up below;
        // null means that nobody is importing.
        const auto importing = c.importRunning ? holdImportLock(p.folders) : nullptr;

        // The import lock is decisive: while it is held, nothing is renamed or removed. Otherwise
        // a named copy is put in place whatever its age, and an unnamed one is removed only when
        // old enough.
        cleanPendingCopies(p.folders, root, pendingCopyMinimumAge);
        EXPECT_EQ(waiting.exists(), c.waitingStays);
        EXPECT_EQ(copy.existsAsFile(), c.inPlace);
    }
}

TEST(PendingCopies, AnImportThatCannotTakeTheImportLockCopiesNothingAndSaysWhy)
{
    // Fault: an import went on without the lock it did not get (another program's clean-up of a
    // slow folder held it past the wait), so a later start's clean-up could remove copies the
    // import still needed.
    LibraryUnderTest p;
    const juce::Array<juce::File> sources { writeTestWav(p.temp.get().getChildFile("sources").getChildFile("a.wav")) };
    // Held until the test ends, so the import cannot get the lock however long it waits.
    FileLock cleaning(p.folders.getImportLockFile());
    ASSERT_TRUE(cleaning.tryEnter(FileLock::Mode::exclusive));

    auto imported = copyForImport(p.folders, planImport(sources));
    EXPECT_EQ(imported.importLock, nullptr) << "a lock not held was kept as if held";
    EXPECT_EQ(imported.getNumCopied(), 0);
    EXPECT_TRUE(waitingCopiesIn(p.folders.getLibraryFolder()).isEmpty());
    // The failed import is passed on as usual; addImported must report its reason, with the path
    // of the lock file, and add no entries.
    const auto added = p.irLibrary.addImported(imported, -1, {}, {});
    ASSERT_TRUE(added.failed());
    EXPECT_TRUE(added.getErrorMessage().contains(p.folders.getImportLockFile().getFullPathName()))
        << added.getErrorMessage();
    EXPECT_TRUE(collectIRNodes(p.irLibrary.getRoot()).isEmpty());
}
