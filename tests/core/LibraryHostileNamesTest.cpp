/*
 * Gives the library names that would lead out of its folders and checks that no file elsewhere is
 * touched. Two table tests cover the rules by themselves: file names are accepted or refused as
 * they stand, while display names are cleaned until they can serve in a path. The other two tests
 * write a database holding such names, load it and run selecting, deleting, undo, rename or
 * drag-out on it, comparing listings of the temporary folder taken before and after.
 */
#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/LibraryNodes.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
// The path of `file` below `folder`, with forward slashes on every system.
juce::String relativePath(const juce::File& file, const juce::File& folder)
{
    // The tests erase entries by keys such as "program/.import.lock", which would match nothing if
    // Windows backslashes stayed in.
    return file.getRelativePathFrom(folder).replaceCharacter('\\', '/');
}

// Every file below `folder` with its size, so that a change anywhere shows.
std::map<juce::String, juce::int64> snapshot(const juce::File& folder)
{
    std::map<juce::String, juce::int64> files;
    // Folders themselves are not recorded, so an empty one made along the way does not count as a
    // change.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true))
        files[relativePath(file, folder)] = file.getSize();
    return files;
}
} // namespace

TEST(LibraryHostileNames, OnlyPlainFileNamesAreAccepted)
{
    const juce::File folder("/tmp/pool");
    // Dots are refused only as a whole name: ".." fails, "..wav" is an ordinary file name. The
    // table is the same on every system, so backslashes and drive colons are refused where they
    // are not separators too.
    const std::pair<const char*, bool> cases[] = {
        { "a-1734000000000.wav", true },
        { "Grüne Box.wav", true },
        { "..wav", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../x.wav", false },
        { "../../x", false },
        { "/etc/passwd", false },
        { "sub/x.wav", false },
        { "..\\x.wav", false },
        { "C:\\x.wav", false },
        { "C:x.wav", false },
    };
    for (const auto& [name, plain] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(isPlainFileName(juce::CharPointer_UTF8(name)), plain);
        // An empty File stands for a refused name, so callers must check for it before using the
        // result.
        EXPECT_EQ(resolvePlainChild(folder, juce::CharPointer_UTF8(name)) != juce::File(), plain);
    }
}

TEST(LibraryHostileNames, NamesAreCleanedBeforeTheyBecomePaths)
{
    // Unlike the file names above, these are repaired, not refused. In "../../x" the separators
    // and the leading dots go and "x" is left; in ".." and " . " nothing is left, so the fallback
    // "IR" passed below takes over.
    const std::pair<const char*, const char*> cases[] = {
        { "Clean", "Clean" },
        { "Grüne Box 日本", "Grüne Box 日本" },
        { "..", "IR" },
        { "../../x", "x" },
        { "/etc/passwd", "etcpasswd" },
        { "C:\\Windows\\x", "CWindowsx" },
        { " . ", "IR" },
        { "a?b*c\"d<e>f|g", "abcdefg" },
        { "4x12, SM57 #2 @room; ^up", "4x12, SM57 #2 @room; ^up" }, // allowed in file names: kept
        { "tab\there\x7f", "tabhere" },
        { "", "IR" },
    };
    for (const auto& [name, cleaned] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(cleanNameForPath(juce::CharPointer_UTF8(name), "IR"), juce::String(juce::CharPointer_UTF8(cleaned)));
    }
}

TEST(LibraryHostileNames, ALibraryNamingFilesOutsideItsFoldersTouchesNothingThere)
{
    ScopedTempFolder temp;
    // The program folder lies one level down so that "../../victim.wav", seen from the library
    // folder, still ends inside the temporary folder, where the snapshot covers it.
    const LibraryFolders folders(temp.get().getChildFile("program"));
    const auto libraryFolder = folders.getLibraryFolder();
    writeTestWav(temp.get().getChildFile("victim.wav"));
    writeTestWav(folders.getProgramFolder().getChildFile("victim.wav"));
    writeTestWav(libraryFolder.getChildFile("sub/inner.wav"));
    writeTestWav(folders.getExportFolder().getChildFile("keep.wav"));
    const auto absolute = writeTestWav(temp.get().getChildFile("absolute.wav"));

    auto root = makeLibraryRoot();
    auto group = makeGroupNode("../../evil");
    // All but the absolute path, the empty name and the plain "sub" and "Temp" use separators,
    // dots or a drive. The targets written above really exist, so a wrong move or deletion would
    // show.
    for (const auto* filename : { "../../victim.wav", "../victim.wav", "..\\victim.wav", "..", ".", "", "sub/inner.wav",
                                  "sub", "Temp", "C:\\victim.wav" })
        group.appendChild(makeIRNode(juce::String("../") + filename, filename), nullptr);
    group.appendChild(makeIRNode("/absolute", absolute.getFullPathName()), nullptr);
    root.appendChild(group, nullptr);
    ASSERT_TRUE(libraryFolder.createDirectory().wasOk());
    ASSERT_TRUE(writeLibraryDatabase(root, folders.getDatabaseFile()).wasOk());
    const auto before = snapshot(temp.get());

    juce::UndoManager undoManager(10, 1);
    {
        // The inner scope ends the library before the second snapshot, so whatever its destructor
        // does to files is compared as well.
        IRLibrary library(folders, undoManager);
        ASSERT_TRUE(library.deserialize().wasOk());
        // Loading keeps the names exactly as written; they are refused only when a file is looked
        // up.
        ASSERT_TRUE(library.getRoot().isEquivalentTo(root));

        juce::Array<juce::File> files;
        juce::StringArray names;
        library.getSelectedIRFiles({ library.getRoot().getChild(0) }, files, names, 100);
        // Only the two plain names remain, inside the library folder (where they name folders, which
        // a load into the pedal then fails on like a missing file).
        EXPECT_EQ(files,
                  juce::Array<juce::File>({ libraryFolder.getChildFile("sub"), libraryFolder.getChildFile("Temp") }));

        EXPECT_TRUE(library.deleteItems({ library.getRoot().getChild(0) }).wasOk());
        EXPECT_EQ(library.getRoot().getNumChildren(), 0) << "entries without a file of their own are deleted";
        // Folders are searched for too, because "sub" names an existing folder that could have
        // been moved here whole.
        EXPECT_TRUE(folders.getDeletionFolder().findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());

        EXPECT_TRUE(library.undo().wasOk());
        EXPECT_TRUE(library.getRoot().isEquivalentTo(root));
        // A node's name is free text in the database, so this rename succeeds and moves nothing on
        // disk.
        EXPECT_TRUE(library.rename(library.getRoot().getChild(0), "../../../renamed").wasOk());
    }

    auto after = snapshot(temp.get());
    after.erase("program/ImpulseResponses/IRPool.db"); // rewritten by the rename
    // The locks that programs sharing the library take in turn, made where the program keeps them.
    after.erase("program/.IRPool.db.lock");
    after.erase("program/.import.lock");
    // The database existed before, so it must leave both maps; the lock files are expected only in
    // the later one.
    auto expected = before;
    expected.erase("program/ImpulseResponses/IRPool.db");
    EXPECT_EQ(after, expected);
}

TEST(LibraryHostileNames, DragOutWritesOnlyIntoTheExportFolder)
{
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get().getChildFile("program"));
    // Three entries share this one file, so the exported names can differ only through the
    // entries' own names.
    writeTestWav(folders.getLibraryFolder().getChildFile("a.wav"));
    auto root = makeLibraryRoot();
    auto group = makeGroupNode("..");
    group.appendChild(makeIRNode("../../../escape", "a.wav"), nullptr);
    group.appendChild(makeIRNode("/tmp/absolute", "a.wav"), nullptr);
    root.appendChild(group, nullptr);
    root.appendChild(makeIRNode("..", "a.wav"), nullptr);
    ASSERT_TRUE(writeLibraryDatabase(root, folders.getDatabaseFile()).wasOk());

    juce::UndoManager undoManager(10, 1);
    IRLibrary library(folders, undoManager);
    ASSERT_TRUE(library.deserialize().wasOk());
    const auto before = snapshot(temp.get());
    auto outcome = juce::Result::ok();

    const auto folder = library.exportForDrag({ library.getRoot().getChild(0) }, outcome);
    EXPECT_TRUE(outcome.wasOk()) << outcome.getErrorMessage();
    EXPECT_EQ(folder.getParentDirectory(), folders.getExportFolder());
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 2);

    // The entry ".." cleans to nothing, which makes the exported name the fallback "IR" plus the
    // extension.
    const auto single = library.exportForDrag({ library.getRoot().getChild(1) }, outcome);
    EXPECT_EQ(single, folders.getExportFolder().getChildFile("IR.wav"));

    auto after = snapshot(temp.get());
    // The search is recursive because the group was exported as a folder of its own; anything left
    // over after this was written elsewhere.
    for (const auto& exported : folders.getExportFolder().findChildFiles(juce::File::findFiles, true))
        after.erase(relativePath(exported, temp.get()));
    EXPECT_EQ(after, before) << "nothing written outside the export folder";
}
