#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A library tree with `numGroups` groups of `entriesPerGroup` entries, `looseEntries` entries in
// the root, one group nested in the first group, and names in several scripts.
juce::ValueTree makeSampleLibrary(int numGroups, int entriesPerGroup, int looseEntries);
