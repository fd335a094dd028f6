/*
 * Builds WAV bytes and sample buffers for tests, with no audio files needed. One path renders an
 * impulse and tone through JUCE's writer into memory, and the file helper saves those bytes to
 * disk. The other path writes a minimal header by hand, followed by the caller's samples.
 */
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

    // The inner scope matters: the writer owns the stream, and destroying it completes the header
    // and flushes the stream into the block. Read earlier, the block could hold an unfinished
    // file.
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

std::vector<uint8_t> makeShortHeaderWav(const juce::AudioBuffer<float>& samples)
{
    juce::MemoryOutputStream out;
    const int frames = samples.getNumSamples();
    // Two bytes per mono frame: 64 frames give 128 data bytes, and a RIFF size of 36 + 128 = 164.
    const int dataBytes = frames * 2;
    out.write("RIFF", 4);
    out.writeInt(36 + dataBytes); // the size of what follows
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);    // the size of the format chunk
    out.writeShort(1);   // integer samples
    out.writeShort(1);   // one channel
    out.writeInt(48000); // frames a second
    out.writeInt(96000); // bytes a second
    out.writeShort(2);   // bytes a frame
    out.writeShort(16);  // bits a sample
    out.write("data", 4);
    out.writeInt(dataBytes);
    // Samples must lie within -1 to 1: 1.0 becomes 32767, and nothing here clamps larger values
    // before the cast.
    for (int i = 0; i < frames; ++i)
        out.writeShort(static_cast<short>(juce::roundToInt(samples.getSample(0, i) * 32767.0f)));
    const auto* data = static_cast<const uint8_t*>(out.getData());
    return { data, data + out.getDataSize() };
}

juce::AudioBuffer<float> makeDecayingTone(int frames)
{
    juce::AudioBuffer<float> tone(1, frames);
    // One cycle takes 48000 / 200 = 240 frames, so the first crest falls near frame 60, at about
    // 0.3 * exp(-0.15) = 0.26.
    for (int i = 0; i < frames; ++i)
        tone.setSample(0, i,
                       static_cast<float>(0.3 * std::exp(-i / 400.0)
                                          * std::sin(2 * juce::MathConstants<double>::pi * 200.0 * i / 48000.0)));
    return tone;
}
