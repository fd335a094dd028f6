/*
 * Builds a library tree in memory, the same for the same arguments. One counter runs through the
 * loose entries, the groups and the nested group, so each entry gets its own name and file name.
 */
#include "support/SampleLibrary.h"

#include "ir/storage/LibraryNodes.h"

juce::ValueTree makeSampleLibrary(int numGroups, int entriesPerGroup, int looseEntries)
{
    static const char* const words[] = { "Clean", "Grüne Box", "日本語のキャブ", "Ελληνικά", "4x12 🎸", "a\\b:c" };
    int made = 0;
    const auto entry = [&made] {
        // The name uses the counter before it is raised and the file name after, so "Clean 0" goes
        // with "ir1-". CharPointer_UTF8 is needed because the words are not plain ASCII.
        const auto name = juce::String(juce::CharPointer_UTF8(words[made % 6])) + " " + juce::String(made);
        ++made;
        return makeIRNode(name, "ir" + juce::String(made) + "-1734000000000.wav");
    };

    auto root = makeLibraryRoot();
    root.setProperty(LibraryIds::groupCount, numGroups + 1, nullptr);
    for (int i = 0; i < looseEntries; ++i)
        root.appendChild(entry(), nullptr);
    for (int g = 0; g < numGroups; ++g)
    {
        auto group = makeGroupNode("New IR Group " + juce::String(g + 1));
        for (int i = 0; i < entriesPerGroup; ++i)
            group.appendChild(entry(), nullptr);
        root.appendChild(group, nullptr);
    }
    if (numGroups > 0)
    {
        auto nested = makeGroupNode(juce::CharPointer_UTF8("Verschachtelt ネスト"));
        nested.appendChild(entry(), nullptr);
        // The loose entries come first, so with 3 of them the first group is child 3.
        root.getChild(looseEntries).appendChild(nested, nullptr);
    }
    return root;
}
