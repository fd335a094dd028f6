/*
 * Checks how a library tree becomes bytes on disk, how those bytes are read back, and what happens
 * when they are damaged or cannot be written. Small helpers build byte blocks by hand, and the
 * tests compare them with the stream a ValueTree writes or plant them as the database file. Some
 * tests call writeLibraryDatabase and readLibraryDatabase directly; others go through IRLibrary,
 * which loads in deserialize and saves after each import. The tests that use files work in a
 * temporary folder of their own, so copies and leftovers can be counted exactly.
 */
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/ValueTreeStreamCheck.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
// The tree's own stream serves as the reference. Comparing these bytes is stricter than
// isEquivalentTo, which does not look at the order of properties.
juce::MemoryBlock bytesOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

// Appends the first byte in memory of each int, which is its low byte on a little-endian machine,
// so the values must lie between 0 and 255.
juce::MemoryBlock bytesOf(std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (const auto b : bytes)
        block.append(&b, 1);
    return block;
}

// The + 1 takes the closing zero along, as the stream ends its names and texts with one: "A"
// becomes two bytes.
juce::MemoryBlock bytesOf(const char* text)
{
    return juce::MemoryBlock(text, std::strlen(text) + 1);
}

juce::MemoryBlock concat(std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append(part.getData(), part.getSize());
    return all;
}

// Copies the first bytes of the block to imitate a file cut short. The size must not exceed the
// block's own, since that many bytes are read from its pointer.
juce::MemoryBlock slice(const juce::MemoryBlock& block, size_t size)
{
    return juce::MemoryBlock(block.getData(), size);
}

// A FileOutputStream on an existing file starts at its end, so without truncate() the bytes would
// be appended to the old ones. A failed ASSERT here leaves just this helper; the calling test goes
// on.
void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk() && out.truncate().wasOk());
    if (!bytes.isEmpty()) // an empty block has no data pointer to hand to write()
        out.write(bytes.getData(), bytes.getSize());
}

// As bytes: comparing two empty MemoryBlocks would hand null pointers to memcmp.
std::vector<uint8_t> bytesIn(const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*>(block.getData());
    return { begin, begin + block.getSize() };
}

// Returns the copy when there is exactly one. None or several give an empty File, which does not
// match the path of a real copy, so the caller's comparison fails.
juce::File damagedCopiesIn(const juce::File& folder)
{
    const auto copies = folder.findChildFiles(juce::File::findFiles, false, "IRPool.db.corrupt-*");
    return copies.size() == 1 ? copies.getFirst() : juce::File();
}
} // namespace

TEST(LibraryDatabase, WritesTheStreamFormatByteForByte)
{
    auto root = makeLibraryRoot();
    root.appendChild(makeIRNode("A", "a.wav"), nullptr);

    // Counts and lengths are compressed integers: the first byte says how many bytes follow, so {
    // 1, 2 } means 2 and a lone 0 means zero. A value's length includes its marker and, for a
    // text, the closing zero: "root" takes 1 + 4 + 1 = 6, "a.wav" 1 + 5 + 1 = 7, and an integer 1
    // + 4 = 5.
    const auto expected = concat({
        bytesOf("PoolRoot"),                                          // node type, zero-terminated
        bytesOf({ 1, 2 }),                                            // two properties
        bytesOf("name"), bytesOf({ 1, 6, 5 }),                        // length 6, marker 5 (text)
        bytesOf("root"), bytesOf("GroupCount"), bytesOf({ 1, 5, 1 }), // length 5, marker 1 (integer)
        bytesOf({ 1, 0, 0, 0 }),                                      // 1, little-endian
        bytesOf({ 1, 1 }),                                            // one child
        bytesOf("IR"), bytesOf({ 1, 2 }),                             // two properties
        bytesOf("name"), bytesOf({ 1, 3, 5 }), bytesOf("A"), bytesOf("filename"), bytesOf({ 1, 7, 5 }),
        bytesOf("a.wav"), bytesOf({ 0 }), // no children
    });
    EXPECT_EQ(bytesOf(root), expected);
}

TEST(LibraryDatabase, RoundTripsKeepTypesPropertyOrderValuesAndChildOrder)
{
    auto emptyGroupLibrary = makeLibraryRoot();
    emptyGroupLibrary.appendChild(makeGroupNode(""), nullptr);

    // The cases cover the shapes a library can take, down to a group that has neither a name nor
    // entries, where a reader could mistake empty for missing.
    const std::pair<const char*, juce::ValueTree> cases[] = {
        { "new library", makeLibraryRoot() },
        { "loose entries only", makeSampleLibrary(0, 0, 5) },
        { "groups, a nested group, non-ASCII names", makeSampleLibrary(4, 3, 2) },
        { "an empty group with an empty name", emptyGroupLibrary },
    };
    for (const auto& [label, library] : cases)
    {
        SCOPED_TRACE(label);
        ScopedTempFolder temp;
        const auto file = temp.get().getChildFile("IRPool.db");
        ASSERT_TRUE(writeLibraryDatabase(library, file).wasOk());

        const auto read = readLibraryDatabase(file);
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem;
        EXPECT_TRUE(read.root.isEquivalentTo(library));
        EXPECT_EQ(bytesOf(read.root), bytesOf(library)); // also the order of properties and children
        EXPECT_EQ(temp.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "no temporary file left";
    }
}

TEST(LibraryDatabase, ALibraryRoundTripsThroughTheModel)
{
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get());
    juce::UndoManager undoManager(10, 1);
    {
        // This library lives in its own scope, so it is closed before the second one opens, and
        // what the second one shows must have come from the disk.
        IRLibrary irLibrary(folders, undoManager);
        ASSERT_TRUE(irLibrary.deserialize().wasOk());
        EXPECT_FALSE(folders.getDatabaseFile().exists()) << "a new library is written only at the first change";
        EXPECT_TRUE(folders.getLibraryFolder().isDirectory());

        const auto source = writeTestWav(temp.get().getChildFile(juce::CharPointer_UTF8("sources/Grüne Box 日本.WAV")));
        // Giving the same source twice must make two entries. As it is an import of several files
        // it also makes a group, which is why GroupCount goes from 1 to 2 and the root has one
        // child.
        ASSERT_TRUE(irLibrary.importFiles({ source, source }, -1, {}, {}).wasOk());
        ASSERT_TRUE(irLibrary.rename(irLibrary.getRoot().getChild(0), juce::CharPointer_UTF8("Ελληνικά")).wasOk());
    }
    IRLibrary reopened(folders, undoManager);
    ASSERT_TRUE(reopened.deserialize().wasOk());
    const auto root = reopened.getRoot();
    EXPECT_EQ(root[LibraryIds::groupCount].toString(), "2");
    ASSERT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(root.getChild(0)[LibraryIds::name].toString(), juce::String(juce::CharPointer_UTF8("Ελληνικά")));
    ASSERT_EQ(root.getChild(0).getNumChildren(), 2);
    for (const auto& entry : root.getChild(0))
    {
        // The entry's name is the source's file name without its extension, upper case or not, and
        // the accents and Japanese characters must survive both the copy and the reload.
        EXPECT_EQ(entry[LibraryIds::name].toString(), juce::String(juce::CharPointer_UTF8("Grüne Box 日本")));
        EXPECT_TRUE(reopened.getFileOf(entry).existsAsFile());
    }
}

TEST(LibraryDatabase, ADamagedFileIsKeptAsideAndANewLibraryStarts)
{
    const auto good = bytesOf(makeSampleLibrary(3, 4, 2));
    auto wrongRoot = makeSampleLibrary(1, 1, 0);
    wrongRoot = wrongRoot.getChild(0).createCopy(); // a valid tree, but a group

    juce::MemoryBlock randomBytes(4096);
    // The fixed seed makes each run use the same bytes, so a failure can be repeated.
    juce::Random random(20261212);
    random.fillBitsRandomly(randomBytes.getData(), randomBytes.getSize());

    juce::MemoryBlock deep;
    for (int i = 0; i < 100; ++i)
        deep.append("G\0\0\1", 4); // type "G", no properties, one child ...
    deep.append("G\0\0\0", 4);

    // In the hand-made counts, { 4, 0, 0, 0, 0x7f } holds four little-endian bytes, 0x7f000000 or
    // 2130706432 children. In { 0x81, 1 } the top bit is the sign, so one byte follows and the
    // count is -1. The integer { 1, 2, 1, 7 } claims a length of 2, marker included, where a real
    // one needs 5.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "zero bytes", {} },
        { "truncated after one byte", slice(good, 1) },
        { "truncated inside the root's properties", slice(good, 20) },
        { "truncated half way", slice(good, good.getSize() / 2) },
        { "truncated by its last byte", slice(good, good.getSize() - 1) },
        { "random bytes", randomBytes },
        { "a valid tree with the wrong root", bytesOf(wrongRoot) },
        { "a null tree", bytesOf({ 0, 0, 0 }) },
        { "bytes after the tree", concat({ good, bytesOf({ 0 }) }) },
        { "a child count of two billion", concat({ bytesOf("PoolRoot"), bytesOf({ 0, 4, 0, 0, 0, 0x7f }) }) },
        { "a negative property count", concat({ bytesOf("PoolRoot"), bytesOf({ 0x81, 1, 0 }) }) },
        { "an integer of the wrong length",
          concat({ bytesOf("PoolRoot"), bytesOf({ 1, 1 }), bytesOf("GroupCount"), bytesOf({ 1, 2, 1, 7, 0 }) }) },
        { "a text without its zero byte",
          concat({ bytesOf("PoolRoot"), bytesOf({ 1, 1 }), bytesOf("name"), bytesOf({ 1, 3, 5, 'a', 'b', 0 }) }) },
        { "nodes nested a hundred deep", deep },
    };
    for (const auto& [label, damaged] : cases)
    {
        SCOPED_TRACE(label);
        ScopedTempFolder temp;
        const LibraryFolders folders(temp.get());
        // The library folder is made by hand because the damaged file has to lie there before any
        // library opens it.
        ASSERT_TRUE(folders.getLibraryFolder().createDirectory().wasOk());
        writeBytes(folders.getDatabaseFile(), damaged);

        juce::UndoManager undoManager(10, 1);
        IRLibrary irLibrary(folders, undoManager);
        const auto loaded = irLibrary.deserialize();
        EXPECT_TRUE(loaded.failed());
        // A failed load still leaves a usable library: the root equals a new one, with nothing
        // taken over from the readable part of the file.
        EXPECT_TRUE(irLibrary.getRoot().isEquivalentTo(makeLibraryRoot()));

        const auto copy = irLibrary.getDamagedLibraryCopy();
        // The path the library reports must be the one copy found in the folder, so a second copy
        // or a wrong path fails here.
        EXPECT_EQ(copy, damagedCopiesIn(folders.getLibraryFolder()));
        EXPECT_TRUE(loaded.getErrorMessage().contains(copy.getFullPathName())) << loaded.getErrorMessage();
        juce::MemoryBlock kept;
        ASSERT_TRUE(copy.loadFileAsData(kept));
        EXPECT_EQ(bytesIn(kept), bytesIn(damaged));

        // The new library saves over nothing: the kept copy stays as it was.
        const auto source = writeTestWav(temp.get().getChildFile("sources/a.wav"));
        // The import forces a save to the path the damaged file had, which is the moment the kept
        // copy could be overwritten.
        EXPECT_TRUE(irLibrary.importFiles({ source }, -1, {}, {}).wasOk());
        EXPECT_EQ(readLibraryDatabase(folders.getDatabaseFile()).root.getNumChildren(), 1);
        juce::MemoryBlock keptAfterSave;
        ASSERT_TRUE(copy.loadFileAsData(keptAfterSave));
        EXPECT_EQ(bytesIn(keptAfterSave), bytesIn(damaged));
    }
}

// Damage at random places: the check either refuses the bytes or passes bytes the tree reader
// reads whole, never reading past the end.
TEST(LibraryDatabase, RandomDamageIsRefusedOrReadWhole)
{
    const auto good = bytesOf(makeSampleLibrary(3, 4, 2));
    juce::Random random(4711);
    for (int run = 0; run < 3000; ++run)
    {
        // About half the runs cut the stream to a random length from 0 to one byte less than the
        // whole; the others keep its full length.
        auto damaged = random.nextBool() ? slice(good, size_t(random.nextInt(int(good.getSize())))) : good;
        // Overwrites 0 to 3 bytes at random places: a start value of 2 runs the body twice. The
        // size test comes first because a stream cut to nothing has no byte to index.
        for (int flips = random.nextInt(4); --flips >= 0 && damaged.getSize() > 0;)
            damaged[int(random.nextInt(int(damaged.getSize())))] = char(random.nextInt(256));
        // A refusal is a good outcome, so the checks below apply just to bytes that passed.
        if (checkValueTreeStream(damaged, maxLibraryDepth).failed())
            continue;
        // Passing false makes the stream read the block in place without a copy, so the block has
        // to outlive the stream.
        juce::MemoryInputStream in(damaged, false);
        EXPECT_TRUE(juce::ValueTree::readFromStream(in).isValid());
        EXPECT_TRUE(in.isExhausted());
        // The position must equal the size: stopping earlier would mean that the check and the
        // tree reader disagree on where the tree ends.
        EXPECT_EQ(in.getPosition(), juce::int64(damaged.getSize()));
    }
}

TEST(LibraryDatabase, EachDamagedFileGetsItsOwnCopy)
{
    ScopedTempFolder temp;
    const auto file = temp.get().getChildFile("IRPool.db");
    // Three damaged files follow one another at the same path. A copy that replaced an earlier one
    // would leave fewer than three at the end.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(file.replaceWithText("damaged " + juce::String(i)));
        EXPECT_TRUE(readLibraryDatabase(file).damagedCopy.existsAsFile());
    }
    EXPECT_EQ(temp.get().getNumberOfChildFiles(juce::File::findFiles, "IRPool.db.corrupt-*"), 3);
}

TEST(LibraryDatabase, AFailedSaveIsReportedAndTheOldLibraryStays)
{
    ScopedTempFolder temp;
    const auto file = temp.get().getChildFile("IRPool.db");
    const auto old = makeSampleLibrary(1, 2, 0);
    ASSERT_TRUE(writeLibraryDatabase(old, file).wasOk());

    // A folder in the way of the temporary file makes the write fail.
    ASSERT_TRUE(temp.get().getChildFile("IRPool.db.saving/blocker").create().wasOk());
    // The library being saved differs from the old one, so if it had reached the file, the last
    // comparison would show it.
    const auto saved = writeLibraryDatabase(makeLibraryRoot(), file);
    EXPECT_TRUE(saved.failed());
    EXPECT_TRUE(saved.getErrorMessage().contains(file.getFullPathName())) << saved.getErrorMessage();
    EXPECT_TRUE(readLibraryDatabase(file).root.isEquivalentTo(old));
}

TEST(LibraryDatabase, AnOperationReportsAFailedSave)
{
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get());
    juce::UndoManager undoManager(10, 1);
    IRLibrary irLibrary(folders, undoManager);
    ASSERT_TRUE(irLibrary.deserialize().wasOk());
    // Done after deserialize, which writes no file for a new library, so the path is still free
    // and the loading itself succeeds. The save after the import is then the step that fails.
    ASSERT_TRUE(folders.getDatabaseFile().getChildFile("blocker").create().wasOk()); // a folder where the file goes

    const auto imported = irLibrary.importFiles({ writeTestWav(temp.get().getChildFile("sources/a.wav")) }, -1, {}, {});
    EXPECT_TRUE(imported.failed());
    EXPECT_TRUE(imported.getErrorMessage().startsWith("Saving the IR library")) << imported.getErrorMessage();
    EXPECT_EQ(irLibrary.getRoot().getNumChildren(), 1) << "the edit itself stays";
}
