#include "audio/PedalFit.h"

#include "audio/WavFiles.h"

namespace
{
// What JUCE's WAV writer puts before the samples for this format, as writeWav calls it: with no
// metadata its header has one size whether the format is written extensible or not, and
// whatever the length.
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

// The size of a WAV file of `frames` frames: the writer pads the samples to an even length.
std::size_t fileBytes(std::size_t header, std::size_t frameBytes, std::size_t frames)
{
    const auto data = frames * frameBytes;
    return header + data + (data & 1);
}
} // namespace

PedalFileVerdict checkForPedal(const juce::File& file, std::size_t maxBytes, juce::String& reason)
{
    if (!readWavFacts(file, reason))
        return PedalFileVerdict::notWav;
    return file.getSize() > static_cast<juce::int64>(maxBytes) ? PedalFileVerdict::tooLong : PedalFileVerdict::fits;
}

juce::Result writeFittedWav(const juce::File& destination, juce::AudioBuffer<float> samples, const WavFacts& facts,
                            std::size_t maxBytes, int& framesCut)
{
    framesCut = 0;
    const auto header = headerBytes(facts.sampleRate, facts.channels, facts.bitsPerSample);
    const auto frameBytes = static_cast<std::size_t>(facts.channels * facts.bitsPerSample / 8);
    if (header == 0 || frameBytes == 0)
        return juce::Result::fail(juce::String(facts.bitsPerSample) + "-bit WAV files of "
                                  + juce::String(facts.channels) + " channels cannot be written");
    if (fileBytes(header, frameBytes, 1) > maxBytes)
        return juce::Result::fail("not one sample frame fits in " + juce::String(maxBytes) + " bytes");

    auto frames = juce::jmin((maxBytes - header) / frameBytes, static_cast<std::size_t>(samples.getNumSamples()));
    if (fileBytes(header, frameBytes, frames) > maxBytes)
        --frames;
    framesCut = samples.getNumSamples() - static_cast<int>(frames);
    if (framesCut > 0)
        trimWithFadeOut(samples, static_cast<int>(frames), juce::roundToInt(facts.sampleRate * fitFadeOutMs / 1000.0));
    if (const auto written = writeWav(destination, samples, facts.sampleRate, facts.bitsPerSample); written.failed())
        return written;
    // Sent cut to the pedal's size, a longer file would claim more sound than arrives.
    if (const auto size = destination.getSize(); size > static_cast<juce::int64>(maxBytes))
    {
        destination.deleteFile();
        return juce::Result::fail("the copy has " + juce::String(size) + " bytes, more than the "
                                  + juce::String(maxBytes) + " the pedal takes");
    }
    return juce::Result::ok();
}

juce::Result fitToPedal(const juce::File& source, const juce::File& destination, std::size_t maxBytes)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    if (!readWav(source, samples, facts, reason))
        return juce::Result::fail("Cannot fit the file to the pedal: " + reason);
    int framesCut = 0;
    if (const auto written = writeFittedWav(destination, std::move(samples), facts, maxBytes, framesCut);
        written.failed())
        return juce::Result::fail("Cannot fit \"" + source.getFullPathName()
                                  + "\" to the pedal: " + written.getErrorMessage());
    return juce::Result::ok();
}
