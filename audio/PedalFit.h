#pragma once

#include "audio/WavFiles.h"

#include <cstddef>

// Fitting a WAV file to what the pedal takes: the program sends at most the first `maxBytes`
// of a file, so a longer one would arrive cut in the middle of a sample, its header still
// claiming the full length. A fitted copy is a whole, valid WAV file instead.

// Writes to `destination` a WAV file of at most `maxBytes` with the rate, channels and bit depth
// of `source` (32-bit integer samples become 32-bit float, JUCE's only 32-bit WAV format), the
// samples that fit and a short fade-out at the end. `source` is only read.
juce::Result fitToPedal(const juce::File& source, const juce::File& destination, std::size_t maxBytes);

// Writes `samples` (of the rate, channels and bit depth of `facts`) to `destination` as a WAV file
// of at most `maxBytes`, counting the header the writer really puts first: the frames that do not
// fit are cut, with a short fade-out, and `framesCut` says how many. A copy made from a file that
// fits may not (its header can be longer than the original's). Fails with the reason, bare.
juce::Result writeFittedWav(const juce::File& destination, juce::AudioBuffer<float> samples, const WavFacts& facts,
                            std::size_t maxBytes, int& framesCut);

// What a load should do with a file before sending it.
enum class PedalFileVerdict
{
    fits,    // send it as it is
    tooLong, // only its first `maxBytes` would arrive: offer a fitted copy
    notWav   // not a WAV file at all (`reason` says why): warn before the pedal is asked to analyse it
};

PedalFileVerdict checkForPedal(const juce::File& file, std::size_t maxBytes, juce::String& reason);

// The fade-out at the end of a fitted or trimmed IR.
inline constexpr double fitFadeOutMs = 5.0;
