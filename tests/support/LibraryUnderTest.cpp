/*
 * Gives a test a working library in a temporary folder and lets it refer to nodes by name. Names
 * become WAV files for an import, tree nodes for an action and one line of text for a comparison.
 * A failed lookup or a failed load marks the test as failed but does not stop it.
 */
#include "support/LibraryUnderTest.h"

#include "ir/storage/LibraryNodes.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

// A child is compared before its own children, and those before the next sibling. In "A(B) B" the
// name B therefore finds the one inside A.
juce::ValueTree LibraryUnderTest::find(const juce::ValueTree& parent, const juce::String& name)
{
    for (const auto& child : parent)
    {
        if (child[LibraryIds::name].toString() == name)
            return child;
        if (auto found = find(child, name); found.isValid())
            return found;
    }
    return {};
}

// The initialisers build on each other, so the class must keep declaring temp before folders, and
// folders and undoManager before irLibrary.
LibraryUnderTest::LibraryUnderTest() : folders(temp.get().getChildFile("program")), irLibrary(folders, undoManager)
{
    EXPECT_TRUE(irLibrary.deserialize().wasOk());
}

juce::Result LibraryUnderTest::import(std::initializer_list<const char*> names, const char* selected, int insertIndex)
{
    juce::Array<juce::File> files;
    for (const auto* name : names)
        files.add(writeTestWav(temp.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav")));
    // A null selection becomes an empty array without a lookup.
    return irLibrary.importFiles(files, insertIndex, {},
                                 selected == nullptr ? juce::Array<juce::ValueTree>() : nodes({ selected }));
}

juce::ValueTree LibraryUnderTest::node(const char* name) const
{
    // After a failed expectation the caller still gets the invalid tree.
    const auto found = find(irLibrary.getRoot(), name);
    EXPECT_TRUE(found.isValid()) << "no node named " << name;
    return found;
}

juce::Array<juce::ValueTree> LibraryUnderTest::nodes(std::initializer_list<const char*> names) const
{
    juce::Array<juce::ValueTree> found;
    for (const auto* name : names)
        found.add(node(name));
    return found;
}

std::string LibraryUnderTest::describe() const
{
    return describe(irLibrary.getRoot());
}

// A group G holding a and b, followed by an entry c, gives "G(a b) c"; an empty group gives "G()".
std::string LibraryUnderTest::describe(const juce::ValueTree& parent)
{
    juce::StringArray parts;
    for (const auto& child : parent)
        parts.add(child[LibraryIds::name].toString()
                  + (isGroupNode(child) ? "(" + juce::String(describe(child)) + ")" : ""));
    return parts.joinIntoString(" ").toStdString();
}

juce::StringArray LibraryUnderTest::fileNamesIn(const juce::File& folder)
{
    juce::StringArray names;
    // Subfolders are not searched. Sorting makes the result independent of the order in which the
    // file system lists the files.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
        if (file.getFileName() != "IRPool.db")
            names.add(file.getFileName());
    names.sort(false);
    return names;
}

juce::StringArray LibraryUnderTest::referencedFileNames() const
{
    juce::StringArray names;
    // A file that two entries refer to is listed twice.
    for (const auto& ir : collectIRNodes(irLibrary.getRoot()))
        names.add(ir[LibraryIds::filename].toString());
    names.sort(false);
    return names;
}
