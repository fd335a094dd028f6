#pragma once

#include <juce_core/juce_core.h>

// Checks that `data` holds exactly one valid tree in the binary ValueTree stream format, before
// ValueTree::readFromStream is trusted with it: that reader reads past the end as zeros, reserves
// room for any child count it is given and recurses without limit, so a damaged file could
// crash it or be taken for a smaller library. A failure says what is wrong and at which byte.
juce::Result checkValueTreeStream(const juce::MemoryBlock& data, int maxDepth);
