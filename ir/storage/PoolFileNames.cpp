/*
 * Checks and cleans names before they become paths, refusing a bad file name but repairing a
 * display name.
 */
#include "ir/storage/PoolFileNames.h"

bool isPlainFileName(const juce::String& filename)
{
    return filename.isNotEmpty() && filename != "." && filename != ".."
           && !filename.containsAnyOf("/\\:");
}

juce::File resolvePlainChild(const juce::File& folder, const juce::String& filename)
{
    if (!isPlainFileName(filename))
        return {};
    const auto child = folder.getChildFile(filename);
    // Whatever getChildFile made of the name, the result must lie directly in `folder`.
    return child.getParentDirectory() == folder ? child : juce::File();
}

juce::String cleanNameForPath(const juce::String& name, const juce::String& fallback)
{
    // Trimmed after the removal, which can bring a dot to the front: ":.Lead" becomes ".Lead",
    // then "Lead".
    const auto cleaned = juce::File::createLegalFileName(name)
                             .trimCharactersAtStart(". ")
                             .trimCharactersAtEnd(". ");
    return cleaned.isEmpty() ? fallback : cleaned;
}
