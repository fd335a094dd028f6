#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// The loudness the library keeps for its entries, measured once per version of a file.

// The loudness of an entry's file, measured when the file had been modified at `fileTime`.
struct MeasuredLoudness
{
    juce::String filename; // the entry's "filename"
    juce::int64 fileTime = 0;
    std::optional<double> loudnessDb; // none: the file is no readable WAV file
};

// The loudness kept in `irNode`, if it was measured on the file as it is now: last modified at
// `fileTime`.
std::optional<double> keptLoudness(const juce::ValueTree& irNode, juce::int64 fileTime);

// Reads `file` and measures its loudness; a file that is no readable WAV file is measured as
// such, so it is not read again until it changes.
MeasuredLoudness measureLoudness(const juce::File& file);

// Keeps each of `measured` in the entries of `root` that name its file, outside any undo history:
// the loudness and the file's time, or the time alone for an unreadable file.
void keepLoudness(juce::ValueTree root, const std::vector<MeasuredLoudness>& measured);
