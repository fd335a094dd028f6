#pragma once

#include <juce_core/juce_core.h>

// File moves and copies that say why they failed.

// Moves `source` to `target`, replacing a file of that name; a failure names both and the reason.
// On Windows a target held open for a moment by another program is waited for, half a second at
// most.
juce::Result moveReplacing(const juce::File& source, const juce::File& target);

// Copies `source` to `target`, which must not exist; a partial copy is removed on failure.
juce::Result copyToNewFile(const juce::File& source, const juce::File& target);

// Whether the two name one file: the same path, or a link to it or another name of it.
bool isSameFile(const juce::File& one, const juce::File& other);
