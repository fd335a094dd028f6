/*
 * Decides which nodes of the library tree a search shows by looking for the key of the search text
 * inside the key of a name. nameMatches is the one test of a name. The tree functions combine it
 * with the groups above a node, whose match passes down to everything in them, and with the nodes
 * below. Keys of names beyond ASCII come from a SearchKeys when one was given; filters may share
 * it, and its lock guards the map.
 */
#include "ir/storage/LibraryFilter.h"

#include "foundation/UnicodeText.h"
#include "ir/storage/LibraryNodes.h"

#include <algorithm>
#include <string_view>

namespace
{
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view bytesOf(const juce::String& text)
{
    // The view points into `text` and is valid only while that string lives unchanged.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::String nameOf(const juce::ValueTree& node)
{
    return node[LibraryIds::name].toString();
}
} // namespace

const juce::String& SearchKeys::of(const juce::String& name)
{
    {
        const std::scoped_lock guard(lock);
        if (const auto known = keys.find(name); known != keys.end())
            return known->second;
    }
    // Made outside the lock, so that a search waits for no key but its own.
    auto key = searchKey(name);
    // Another thread may have added this name since the first look: emplace then keeps the earlier
    // key and returns it. References into an unordered_map survive a rehash, so the result stays
    // usable after the lock is released.
    const std::scoped_lock guard(lock);
    return keys.emplace(name, std::move(key)).first->second;
}

void SearchKeys::prepare(const juce::StringArray& names)
{
    // ASCII names are passed over because nameMatches never asks for their keys.
    for (const auto& name : names)
        if (!isAscii(bytesOf(name)))
            of(name);
}

LibraryFilter::LibraryFilter(const juce::String& text, std::shared_ptr<SearchKeys> keys)
    : searchText(text), key(searchKey(text)), nameKeys(std::move(keys))
{
    if (isAscii(bytesOf(key)))
        asciiKey = key.toStdString();
}

bool LibraryFilter::nameMatches(const juce::String& name) const
{
    // Has to come first: an empty search also leaves asciiKey empty, which below means that no
    // ASCII name matches.
    if (!isActive())
        return true;
    // Most names are plain ASCII, whose key is the name in lower case: they are searched as they
    // are stored, without making their key first (a search reads every name at each key typed).
    const auto bytes = bytesOf(name);
    if (isAscii(bytes))
    {
        if (asciiKey.empty())
            return false; // a key beyond ASCII cannot occur in an ASCII name
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        // Only the name is lowered here, as the key already is: "B 4X" typed gives "b 4x", found
        // in "Cab 4x12" from its third character on.
        return std::search(bytes.begin(), bytes.end(), asciiKey.begin(), asciiKey.end(),
                           [&](char a, char b) { return lower(a) == b; })
               != bytes.end();
    }
    // A UTF-8 text holds another exactly where its bytes do.
    const auto nameKey = nameKeys != nullptr ? nameKeys->of(name) : searchKey(name);
    return bytesOf(nameKey).find(bytesOf(key)) != std::string_view::npos;
}

bool LibraryFilter::hasMatchingGroupAbove(const juce::ValueTree& node) const
{
    // Stops at the first parent that is not a group, so the root's own name "root" never makes its
    // entries match.
    for (auto parent = node.getParent(); isGroupNode(parent); parent = parent.getParent())
        if (nameMatches(nameOf(parent)))
            return true;
    return false;
}

bool LibraryFilter::matchesAtOrBelow(const juce::ValueTree& node) const
{
    if (nameMatches(nameOf(node)))
        return true;
    return std::any_of(node.begin(), node.end(),
                       [this](const juce::ValueTree& child) { return matchesAtOrBelow(child); });
}

bool LibraryFilter::isShown(const juce::ValueTree& node) const
{
    return !isActive() || matchesAtOrBelow(node) || hasMatchingGroupAbove(node);
}

void LibraryFilter::collectShown(const juce::ValueTree& node, bool wholeGroup,
                                 juce::Array<juce::ValueTree>& shown) const
{
    for (const auto& child : node)
    {
        // A match is handed down through all levels: with "vint" typed, a group "Vintage" shows
        // its entries "A" and "B" although neither name holds the text.
        const bool matches = wholeGroup || nameMatches(nameOf(child));
        if (isIRNode(child))
        {
            if (matches)
                shown.add(child);
        }
        else
        {
            collectShown(child, matches, shown);
        }
    }
}

int LibraryFilter::countMatches(const juce::ValueTree& node) const
{
    return collectMatches(node).size();
}

juce::Array<juce::ValueTree> LibraryFilter::collectMatches(const juce::ValueTree& node) const
{
    juce::Array<juce::ValueTree> shown;
    if (isIRNode(node))
    {
        if (isShown(node))
            shown.add(node);
        return shown;
    }
    // Starts with the whole group when nothing is searched, or when this group or one above it
    // matches.
    collectShown(node, !isActive() || (isGroupNode(node) && nameMatches(nameOf(node))) || hasMatchingGroupAbove(node),
                 shown);
    return shown;
}
