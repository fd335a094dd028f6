/*
 * Builds the nodes of the library tree and tells them apart by their type alone. Properties are
 * set without an undo manager, so making a node adds no undo step of its own.
 */
#include "ir/storage/IRPoolNodes.h"

juce::ValueTree makePoolRoot()
{
    juce::ValueTree root(IRPoolIds::poolRoot);
    root.setProperty(IRPoolIds::name, "root", nullptr);
    root.setProperty(IRPoolIds::groupCount, 1, nullptr);
    return root;
}

juce::ValueTree makeIRNode(const juce::String& name, const juce::String& filename)
{
    juce::ValueTree node(IRPoolIds::ir);
    node.setProperty(IRPoolIds::name, name, nullptr);
    node.setProperty(IRPoolIds::filename, filename, nullptr);
    return node;
}

juce::ValueTree makeGroupNode(const juce::String& name)
{
    juce::ValueTree node(IRPoolIds::irGroup);
    node.setProperty(IRPoolIds::name, name, nullptr);
    return node;
}

bool isIRNode(const juce::ValueTree& node)
{
    return node.hasType(IRPoolIds::ir);
}

bool isGroupNode(const juce::ValueTree& node)
{
    return node.hasType(IRPoolIds::irGroup);
}

// Walks depth first and includes `node` itself, so a root holding A, a group of B and C, then D
// gives A, B, C, D. An entry passed alone gives just itself.
juce::Array<juce::ValueTree> collectIRNodes(const juce::ValueTree& node)
{
    juce::Array<juce::ValueTree> found;
    if (isIRNode(node))
        found.add(node);
    for (const auto& child : node)
        found.addArray(collectIRNodes(child));
    return found;
}
