#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Makes the library tree `target` equal to `fresh` (the library as another program left it) in
// place, outside any undo history. A node of `target` with a counterpart under the same parent in
// `fresh` (an entry with the same file, a group with the same name) is kept and updated, so that
// views, selections and operations holding it still find it; the rest is removed or added.
// Returns whether anything changed.
bool refreshLibraryTree(juce::ValueTree target, const juce::ValueTree& fresh);
