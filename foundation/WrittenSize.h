#pragma once

#include <juce_core/juce_core.h>

// JUCE's file streams let a short write (a full disk, a file-size limit) pass with their status
// still ok, so a file that is about to replace another or be reported as written is measured
// first. Fails, naming the file and both sizes, unless `file` holds exactly `expectedBytes`.
juce::Result checkWrittenSize(const juce::File& file, juce::int64 expectedBytes);
