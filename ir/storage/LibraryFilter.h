#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The search keys of names beyond ASCII, kept from one search to the next: making one is the
// costly part of matching such a name, and a search typed key by key reads the same names again.
// A worker may make them ahead of the first search (prepare) while a search reads them.
class SearchKeys
{
public:
    const juce::String& of(const juce::String& name);
    // Makes the keys of the names beyond ASCII among `names` that are not kept yet.
    void prepare(const juce::StringArray& names);

private:
    std::mutex lock;
    // Never erased from: a key handed out stays valid.
    std::unordered_map<juce::String, juce::String> keys;
};

// Which nodes of the library a search shows. A name matches when it holds the search text, read
// as `searchKey` reads it (case, accents and encoding do not count). Shown are the entries whose
// name matches, every entry of a group whose name matches, and the groups on the path to them.
// An empty search shows everything.
class LibraryFilter
{
public:
    LibraryFilter() = default;
    // `keys`, when given, keeps the keys of names for the searches after this one.
    explicit LibraryFilter(const juce::String& searchText, std::shared_ptr<SearchKeys> keys = {});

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
    std::shared_ptr<SearchKeys> nameKeys;
};
