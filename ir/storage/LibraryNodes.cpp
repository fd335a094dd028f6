/*
 * Builds the nodes of the library tree and gathers entries or names from it by walking depth
 * first. New nodes get their properties without an undo manager, so making one leaves no undo
 * step.
 */
#include "ir/storage/LibraryNodes.h"

juce::ValueTree makeLibraryRoot()
{
    juce::ValueTree root(LibraryIds::libraryRoot);
    root.setProperty(LibraryIds::name, "root", nullptr);
    root.setProperty(LibraryIds::groupCount, 1, nullptr);
    return root;
}

juce::ValueTree makeIRNode(const juce::String& name, const juce::String& filename)
{
    juce::ValueTree node(LibraryIds::ir);
    node.setProperty(LibraryIds::name, name, nullptr);
    node.setProperty(LibraryIds::filename, filename, nullptr);
    return node;
}

juce::ValueTree makeGroupNode(const juce::String& name)
{
    juce::ValueTree node(LibraryIds::irGroup);
    node.setProperty(LibraryIds::name, name, nullptr);
    return node;
}

bool isIRNode(const juce::ValueTree& node)
{
    return node.hasType(LibraryIds::ir);
}

bool isGroupNode(const juce::ValueTree& node)
{
    return node.hasType(LibraryIds::irGroup);
}

juce::Array<juce::ValueTree> collectIRNodes(const juce::ValueTree& node)
{
    // A root holding a group with "A" and "B", followed by "C", gives A, B, C. An invalid node
    // gives an empty list.
    juce::Array<juce::ValueTree> found;
    if (isIRNode(node))
        found.add(node);
    for (const auto& child : node)
        found.addArray(collectIRNodes(child));
    return found;
}

juce::StringArray collectNodeNames(const juce::ValueTree& node)
{
    // The name of `node` itself is left out; a group's name comes just before the names inside it.
    juce::StringArray names;
    for (const auto& child : node)
    {
        names.add(child[LibraryIds::name].toString());
        names.addArray(collectNodeNames(child));
    }
    return names;
}
