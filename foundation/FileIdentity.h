#pragma once

#include <juce_core/juce_core.h>

// A number for the file itself rather than its path (its inode or file index), which changes when
// another file is renamed over it; 0 when it cannot be had. Looking never gets in the way of
// another program replacing or removing the file at that moment: on Windows the file is opened
// for no data and with every kind of sharing, where juce::File::getFileIdentifier refuses others
// the delete that a replace needs.
juce::uint64 fileIdentity(const juce::File& file);
