#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The commands that work on WAV files alone, for choosing IRs by ear. Results go to standard
// output; each returns why it failed, or nothing.

// Writes `dryPath` played through the IR at `irPath` to `outPath`; with `match`, at the common
// loudness as far as the peaks allow, saying by how much they held it back.
std::optional<juce::String> renderCommand(const juce::String& irPath, const juce::String& dryPath,
                                          const juce::String& outPath, bool match);

// Prints each file's loudness. A file that cannot be read is told on standard error and the
// rest are still measured; the failure then says how many were left out.
std::optional<juce::String> loudnessCommand(const juce::StringArray& paths);
