/*
 * Checks file names stored in the library and turns display names into usable path parts.
 */
#include "ir/storage/LibraryFileNames.h"

bool isPlainFileName(const juce::String& filename)
{
    return filename.isNotEmpty() && filename != "." && filename != ".." && !filename.containsAnyOf("/\\:");
}

juce::File resolvePlainChild(const juce::File& folder, const juce::String& filename)
{
    if (!isPlainFileName(filename))
        return {};
    const auto child = folder.getChildFile(filename);
    // Catches names that pass the first check but resolve elsewhere, such as "~", which JUCE takes
    // as a home path outside Windows.
    return child.getParentDirectory() == folder ? child : juce::File();
}

juce::String cleanNameForPath(const juce::String& name, const juce::String& fallback)
{
    constexpr int maximumLength = 128;
    juce::String kept;
    for (const auto c : name)
        if (c >= 0x20 && c != 0x7F && !juce::String(forbiddenFileNameCharacters).containsChar(c))
            kept << juce::String::charToString(c);
    // Cuts before trimming, so a dot or space left at the cut goes too; "..." becomes empty and
    // gives `fallback`, returned unchecked.
    const auto cleaned = kept.substring(0, maximumLength).trimCharactersAtStart(". ").trimCharactersAtEnd(". ");
    return cleaned.isEmpty() ? fallback : cleaned;
}
