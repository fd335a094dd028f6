#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

// Which nodes of the library a search shows. A name matches when it holds the search text, read
// as `searchKey` reads it (case, accents and encoding do not count). Shown are the entries whose
// name matches, every entry of a group whose name matches, and the groups on the path to them.
// An empty search shows everything.
class LibraryFilter
{
public:
    LibraryFilter() = default;
    explicit LibraryFilter(const juce::String& searchText);

    bool isActive() const noexcept { return !key.isEmpty(); }
    const juce::String& getSearchText() const noexcept { return searchText; }

    bool nameMatches(const juce::String& name) const;
    bool isShown(const juce::ValueTree& node) const;
    // The entries at or below `node` that are shown.
    int countMatches(const juce::ValueTree& node) const;
    // The entries at or below `node` that are shown, in tree order.
    juce::Array<juce::ValueTree> collectMatches(const juce::ValueTree& node) const;

private:
    bool hasMatchingGroupAbove(const juce::ValueTree& node) const;
    bool matchesAtOrBelow(const juce::ValueTree& node) const;
    void collectShown(const juce::ValueTree& node, bool wholeGroup, juce::Array<juce::ValueTree>& shown) const;

    juce::String searchText;
    juce::String key;
    // The key when it is all ASCII, else empty.
    std::string asciiKey;
};
