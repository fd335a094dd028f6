#include "audio/PedalFit.h"

#include "audio/WavFiles.h"

namespace
{
// What JUCE's WAV writer puts before the samples for this format.
std::size_t headerBytes(double sampleRate, int channels, int bitsPerSample)
{
    juce::MemoryBlock header;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(header, false), sampleRate,
                                static_cast<unsigned int>(channels), bitsPerSample, {}, 0));
    }
    return header.getSize();
}
} // namespace

PedalFileVerdict checkForPedal(const juce::File& file, std::size_t maxBytes, juce::String& reason)
{
    if (!readWavFacts(file, reason))
        return PedalFileVerdict::notWav;
    return file.getSize() > static_cast<juce::int64>(maxBytes) ? PedalFileVerdict::tooLong : PedalFileVerdict::fits;
}

juce::Result fitToPedal(const juce::File& source, const juce::File& destination, std::size_t maxBytes)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    if (!readWav(source, samples, facts, reason))
        return juce::Result::fail("Cannot fit the file to the pedal: " + reason);

    const auto header = headerBytes(facts.sampleRate, facts.channels, facts.bitsPerSample);
    const auto frameBytes = static_cast<std::size_t>(facts.channels * facts.bitsPerSample / 8);
    if (header + frameBytes > maxBytes)
        return juce::Result::fail("Cannot fit \"" + source.getFullPathName()
                                  + "\" to the pedal: not one sample frame fits in " + juce::String(maxBytes)
                                  + " bytes");
    const auto frames = static_cast<int>(
        juce::jmin<std::size_t>((maxBytes - header) / frameBytes, static_cast<std::size_t>(samples.getNumSamples())));
    trimWithFadeOut(samples, frames, juce::roundToInt(facts.sampleRate * fitFadeOutMs / 1000.0));
    return writeWav(destination, samples, facts.sampleRate, facts.bitsPerSample);
}
