#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Node types and property names of the library tree; they are identifiers of the file format.
namespace LibraryIds
{
inline const juce::Identifier libraryRoot { "PoolRoot" };
inline const juce::Identifier irGroup { "IRGroup" };
inline const juce::Identifier ir { "IR" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier filename { "filename" };
inline const juce::Identifier groupCount { "GroupCount" };
// An entry's loudness in dB (irLoudnessDb), and the modification time of its file (milliseconds
// since 1970) when it was measured: a file changed since is measured again. Both may be missing.
inline const juce::Identifier loudness { "loudness" };
inline const juce::Identifier loudnessFileTime { "loudnessFileTime" };
} // namespace LibraryIds

// A new, empty library: "name" = "root", "GroupCount" = 1.
juce::ValueTree makeLibraryRoot();

juce::ValueTree makeIRNode(const juce::String& name, const juce::String& filename);

juce::ValueTree makeGroupNode(const juce::String& name);

bool isIRNode(const juce::ValueTree& node);
bool isGroupNode(const juce::ValueTree& node);

// The "IR" nodes at or below `node`, in tree order.
juce::Array<juce::ValueTree> collectIRNodes(const juce::ValueTree& node);

// The names of the groups and entries below `node`.
juce::StringArray collectNodeNames(const juce::ValueTree& node);
