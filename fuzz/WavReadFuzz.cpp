#include "audio/WavFiles.h"

// A user's WAV file read whole, header and samples, as every reader of IRs reads it: it must
// neither crash, hang nor allocate what a damaged header claims.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    auto stream = std::make_unique<juce::MemoryInputStream>(data, size, false);
    if (readWav(std::move(stream), "fuzz.wav", samples, facts, reason)
        && (samples.getNumChannels() != facts.channels || samples.getNumSamples() != facts.lengthInSamples
            || static_cast<std::size_t>(facts.lengthInSamples * facts.channels * facts.bitsPerSample / 8) > size))
        __builtin_trap();
    return 0;
}
