/*
 * Gives a test an IR pool in a temporary folder, loaded on construction, and turns names into what
 * the pool works with. import writes a WAV file per name and passes the files on, node and nodes
 * look entries up in the pool's tree, and describe renders that tree as text. The two lists of
 * file names let a test compare what is on disk with what the tree refers to.
 */
#include "support/PoolUnderTest.h"

#include "ir/storage/IRPoolNodes.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
// Searches depth first, so with equal names a match inside an earlier group wins over a later
// sibling. The result is an invalid tree when nothing matches.
juce::ValueTree find(const juce::ValueTree& parent, const juce::String& name)
{
    for (const auto& child : parent)
    {
        if (child[IRPoolIds::name].toString() == name)
            return child;
        if (auto found = find(child, name); found.isValid())
            return found;
    }
    return {};
}
} // namespace

PoolUnderTest::PoolUnderTest() : folders(temp.get().getChildFile("program")), pool(folders, undoManager)
{
    EXPECT_TRUE(pool.deserialize().wasOk());
}

// The source files go to "sources", beside the pool's own "program" folder, so the import starts
// from files outside it.
juce::Result PoolUnderTest::import(std::initializer_list<const char*> names, const char* selected, int insertIndex)
{
    juce::Array<juce::File> files;
    for (const auto* name : names)
        files.add(writeTestWav(temp.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav")));
    return pool.importFiles(files, insertIndex, {},
                            selected == nullptr ? juce::Array<juce::ValueTree>() : nodes({ selected }));
}

juce::ValueTree PoolUnderTest::node(const char* name) const
{
    const auto found = find(pool.getRoot(), name);
    // This reports the missing name but lets the test go on with an invalid tree.
    EXPECT_TRUE(found.isValid()) << "no node named " << name;
    return found;
}

juce::Array<juce::ValueTree> PoolUnderTest::nodes(std::initializer_list<const char*> names) const
{
    juce::Array<juce::ValueTree> found;
    for (const auto* name : names)
        found.add(node(name));
    return found;
}

std::string PoolUnderTest::describe() const
{
    return describe(pool.getRoot());
}

// Groups are written with their children in brackets, through recursion: a, then a group G holding
// b, gives "a G(b)".
std::string PoolUnderTest::describe(const juce::ValueTree& parent)
{
    juce::StringArray parts;
    for (const auto& child : parent)
        parts.add(child[IRPoolIds::name].toString()
                  + (isGroupNode(child) ? "(" + juce::String(describe(child)) + ")" : ""));
    return parts.joinIntoString(" ").toStdString();
}

juce::StringArray PoolUnderTest::fileNamesIn(const juce::File& folder)
{
    juce::StringArray names;
    // Only files directly in the folder count, and the database file is left out so that the rest
    // can be compared with referencedFileNames.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
        if (file.getFileName() != "IRPool.db")
            names.add(file.getFileName());
    names.sort(false);
    return names;
}

juce::StringArray PoolUnderTest::referencedFileNames() const
{
    juce::StringArray names;
    // Each collected node adds its name, so duplicates stay visible.
    for (const auto& ir : collectIRNodes(pool.getRoot()))
        names.add(ir[IRPoolIds::filename].toString());
    names.sort(false);
    return names;
}
