#pragma once

#include <juce_core/juce_core.h>

// Appends `text`, in UTF-8, to `file` (made when missing) in one write at the end of the file as
// it is at that moment, so that programs appending to the same file at once never write over
// each other's text. The file stays open only for the write, and another program may rename it
// meanwhile (on Windows too).
juce::Result appendToFile(const juce::File& file, const juce::String& text);
