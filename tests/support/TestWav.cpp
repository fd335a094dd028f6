#include "TestWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <stdexcept>

std::vector<uint8_t> makeTestWav(double sampleRate, int channels, int bitsPerSample, int frames)
{
    juce::AudioBuffer<float> samples(channels, frames);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            samples.setSample(channel, i,
                              i == 0 ? 1.0f : 0.5f * std::exp(-i / 2000.0f) * std::sin(0.05f * static_cast<float>(i)));

    juce::MemoryBlock block;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::MemoryOutputStream(block, false), sampleRate,
                                   static_cast<unsigned int>(channels), bitsPerSample, {}, 0));
        jassert(writer != nullptr);
        writer->writeFromAudioSampleBuffer(samples, 0, frames);
    }
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return { data, data + block.getSize() };
}

juce::File writeTestWav(const juce::File& file, int numSamples)
{
    const auto bytes = makeTestWav(48000.0, 1, 16, numSamples);
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(bytes.data(), bytes.size()))
        throw std::runtime_error("could not write the WAV fixture " + file.getFullPathName().toStdString());
    return file;
}
