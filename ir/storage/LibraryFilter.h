#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

// Case folding that works for every script, not only for ASCII: the C library's own folding
// follows the process locale, which is "C" in this program and folds A to Z only.
std::u32string foldCase(const juce::String& text);

// Which nodes of the library a search shows: the entries whose name contains the search text
// regardless of case, and the groups on the path to them. An empty search shows everything.
class LibraryFilter
{
public:
    LibraryFilter() = default;
    explicit LibraryFilter(const juce::String& searchText);

    bool isActive() const noexcept { return !foldedText.empty(); }
    const juce::String& getSearchText() const noexcept { return searchText; }

    bool nameMatches(const juce::String& name) const;
    // An entry that matches, or a group holding one at any depth.
    bool isShown(const juce::ValueTree& node) const;
    // The entries at or below `node` that match.
    int countMatches(const juce::ValueTree& node) const;
    // The matching entries at or below `node`, in tree order.
    juce::Array<juce::ValueTree> collectMatches(const juce::ValueTree& node) const;

private:
    juce::String searchText;
    std::u32string foldedText;
    // The folded text when it is all ASCII, else empty.
    std::string asciiText;
};
