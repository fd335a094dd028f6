/*
 * Brings one tree in line with another by pairing children level by level: properties first, then
 * paired children recursively, then removals, and additions and moves last. `target` is passed by
 * value, but a ValueTree copy refers to the same node, so the caller's tree changes.
 */
#include "ir/storage/LibraryRefresh.h"

#include "ir/storage/LibraryNodes.h"

namespace
{
// An entry renamed with its file unchanged is still the same node; a renamed group is not, and is
// removed and added anew.
bool sameNode(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType())
        return false;
    return isIRNode(a) ? a[LibraryIds::filename] == b[LibraryIds::filename]
                       : a[LibraryIds::name] == b[LibraryIds::name];
}

bool refreshProperties(juce::ValueTree& target, const juce::ValueTree& fresh)
{
    bool changed = false;
    // Runs backwards, as a removal shifts the indexes after it.
    for (int i = target.getNumProperties(); --i >= 0;)
        if (const auto name = target.getPropertyName(i); !fresh.hasProperty(name))
        {
            target.removeProperty(name, nullptr);
            changed = true;
        }
    // hasProperty catches a property that `target` lacks and whose fresh value is void: the values
    // alone would compare equal.
    for (int i = 0; i < fresh.getNumProperties(); ++i)
        if (const auto name = fresh.getPropertyName(i); target[name] != fresh[name] || !target.hasProperty(name))
        {
            target.setProperty(name, fresh[name], nullptr);
            changed = true;
        }
    return changed;
}
} // namespace

bool refreshLibraryTree(juce::ValueTree target, const juce::ValueTree& fresh)
{
    bool changed = refreshProperties(target, fresh);

    // For each child of `fresh`, the node of `target` that stands for it, or a copy to add.
    juce::Array<juce::ValueTree> wanted;
    juce::Array<juce::ValueTree> kept;
    for (const auto& child : fresh)
    {
        juce::ValueTree match;
        // A node already in `kept` is passed over, so two groups of the same name pair up one to
        // one, in order.
        for (const auto& existing : target)
            if (!kept.contains(existing) && sameNode(existing, child))
            {
                match = existing;
                break;
            }
        if (match.isValid())
        {
            kept.add(match);
            // The call stands left of the ||, so it runs even when `changed` is already true.
            changed = refreshLibraryTree(match, child) || changed;
        }
        wanted.add(match.isValid() ? match : child.createCopy());
    }

    for (int i = target.getNumChildren(); --i >= 0;)
        if (!kept.contains(target.getChild(i)))
        {
            target.removeChild(i, nullptr);
            changed = true;
        }
    // Places before `i` are already right, so moves only bring nodes forward. From A, B, C to C,
    // A, D: B is gone by now, C moves from 1 to 0, A fits, D is added at 2.
    for (int i = 0; i < wanted.size(); ++i)
    {
        const auto& node = wanted.getReference(i);
        if (const auto at = target.indexOf(node); at == -1)
        {
            target.addChild(node, i, nullptr);
            changed = true;
        }
        else if (at != i)
        {
            target.moveChild(at, i, nullptr);
            changed = true;
        }
    }
    return changed;
}
