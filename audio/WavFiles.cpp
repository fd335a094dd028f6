/*
 * Reads WAV files into memory and writes them, and shapes the resulting buffers. The reading
 * functions all end in the stream form of openWav, which has readWavLayout check the header before
 * JUCE's reader sees a byte through a CheckedWavStream; the file overloads get their stream from
 * openForReading first. Failures travel back as text that begins with the quoted name. writeWav
 * uses the same reading path to measure its own output before that replaces the target, while
 * trimWithFadeOut and mixToMono work on buffers alone.
 */
#include "audio/WavFiles.h"

#include "audio/CheckedWavStream.h"

// `stream` must not be null, as it is dereferenced at once. It is used up even when opening fails,
// so a caller cannot try again with it.
std::unique_ptr<juce::AudioFormatReader> openWav(std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                                 juce::String& reason)
{
    const auto quoted = "\"" + name + "\" ";
    WavLayout layout;
    if (const auto checked = readWavLayout(*stream, layout); checked.failed())
    {
        reason = quoted + checked.getErrorMessage();
        return nullptr;
    }
    juce::WavAudioFormat wav;
    // The `true` makes JUCE delete the stream when it cannot open it; otherwise the reader owns
    // it. Either way the bare `new` has an owner.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new CheckedWavStream(std::move(stream), layout), true));
    if (reader == nullptr)
    {
        reason = quoted + "is not a WAV file (RIFF/WAVE with PCM or float samples)";
        return nullptr;
    }
    return reader;
}

namespace
{
std::unique_ptr<juce::InputStream> openForReading(const juce::File& file, juce::String& reason)
{
    const auto quoted = "\"" + file.getFullPathName() + "\"";
    if (!file.existsAsFile())
    {
        reason = quoted + " does not exist";
        return nullptr;
    }
    auto stream = file.createInputStream();
    if (stream == nullptr)
        reason = quoted + " cannot be opened for reading";
    return stream;
}

// The file size is passed in because the reader does not tell it. The length counts frames, that
// is, samples per channel.
WavFacts factsOf(const juce::AudioFormatReader& reader, juce::int64 fileSize)
{
    WavFacts facts;
    facts.sampleRate = reader.sampleRate;
    facts.channels = static_cast<int>(reader.numChannels);
    facts.bitsPerSample = static_cast<int>(reader.bitsPerSample);
    facts.isFloat = reader.usesFloatingPointData;
    facts.lengthInSamples = reader.lengthInSamples;
    facts.fileSize = fileSize;
    return facts;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openWav(const juce::File& file, juce::String& reason)
{
    auto stream = openForReading(file, reason);
    return stream != nullptr ? openWav(std::move(stream), file.getFullPathName(), reason) : nullptr;
}

// Only the header is examined and no samples are decoded. The reader is gone on return, so the
// file is closed again, which writeWav relies on before it moves its temporary file.
std::optional<WavFacts> readWavFacts(const juce::File& file, juce::String& reason)
{
    const auto reader = openWav(file, reason);
    if (reader == nullptr)
        return std::nullopt;
    return factsOf(*reader, file.getSize());
}

bool readWav(std::unique_ptr<juce::InputStream> stream, const juce::String& name, juce::AudioBuffer<float>& samples,
             WavFacts& facts, juce::String& reason)
{
    // The size has to be asked for here: the move in the next statement leaves `stream` null.
    const auto fileSize = stream->getTotalLength();
    const auto reader = openWav(std::move(stream), name, reason);
    if (reader == nullptr)
        return false;
    // An IR is seconds long at most; a file that holds more than a minute, or more samples than
    // a minute of a few channels at a high rate, is refused rather than allocated.
    if (reader->lengthInSamples > static_cast<juce::int64>(reader->sampleRate * 60.0))
    {
        reason = "\"" + name + "\" is longer than a minute: not an IR";
        return false;
    }
    // The product is computed in 64 bits. With 64 channels at 48 kHz, 10 seconds make 30,720,000
    // samples and pass, while 11 seconds make 33,792,000 and exceed the limit of 33,554,432. As
    // there is at least one channel, passing also means the frame count fits the int below.
    if (reader->lengthInSamples * reader->numChannels > maxWavSamples)
    {
        reason = "\"" + name + "\" holds " + juce::String(reader->numChannels) + " channels of "
                 + juce::String(reader->lengthInSamples) + " samples: more than an IR";
        return false;
    }
    // A refused file leaves `facts` and `samples` as they were; from here on both are overwritten,
    // even if the read then fails.
    facts = factsOf(*reader, fileSize);
    const auto frames = static_cast<int>(reader->lengthInSamples);
    samples.setSize(facts.channels, frames);
    if (!reader->read(&samples, 0, frames, 0, true, true))
    {
        reason = "\"" + name + "\" could not be read to its end";
        return false;
    }
    return true;
}

bool readWav(const juce::File& file, juce::AudioBuffer<float>& samples, WavFacts& facts, juce::String& reason)
{
    auto stream = openForReading(file, reason);
    return stream != nullptr && readWav(std::move(stream), file.getFullPathName(), samples, facts, reason);
}

juce::Result writeWav(const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                      int bitsPerSample)
{
    const auto failure = [&file](const juce::String& why) {
        return juce::Result::fail("Cannot write \"" + file.getFullPathName() + "\": " + why);
    };
    // The temporary file lies beside the target and is deleted by its destructor, so each early
    // return below leaves an existing target unchanged.
    juce::TemporaryFile temporary(file);
    {
        // The writer lives only in this block. Its destructor completes the header and closes the
        // stream, which must happen before the file is read back.
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return failure("the folder is not writable");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            stream.get(), sampleRate, static_cast<unsigned int>(samples.getNumChannels()), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return failure(juce::String(bitsPerSample) + "-bit WAV files of " + juce::String(samples.getNumChannels())
                           + " channels cannot be written");
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples()))
            return failure("the disk refused the samples");
    }
    // The writer's stream lets a short write pass (a full disk cuts its last buffer without a
    // word): what reached the disk is read back before it takes the name.
    juce::String unread;
    const auto written = readWavFacts(temporary.getFile(), unread);
    // A cut file still opens, because readWavLayout shortens the data to what is present; the
    // frame count is what gives it away.
    if (!written || written->channels != samples.getNumChannels()
        || written->lengthInSamples != samples.getNumSamples())
        return failure("only part of it reached the disk (the disk may be full)");
    if (!temporary.overwriteTargetFileWithTemporary())
        return failure("the finished file could not be moved into place");
    return juce::Result::ok();
}

void trimWithFadeOut(juce::AudioBuffer<float>& samples, int frames, int fadeFrames)
{
    // Asking for more frames than there are keeps them all, and a negative count empties the
    // buffer.
    frames = juce::jlimit(0, samples.getNumSamples(), frames);
    // The `true` keeps the existing samples through the resize.
    samples.setSize(samples.getNumChannels(), frames, true);
    fadeFrames = juce::jmin(fadeFrames, frames);
    // The gain falls by equal steps and reaches zero on the last sample itself.
    for (int i = 0; i < fadeFrames; ++i)
    {
        // With 4 fade frames the gains are 0.75, 0.5, 0.25 and 0; a single fade frame is simply
        // silenced.
        const auto gain = static_cast<float>(fadeFrames - 1 - i) / static_cast<float>(fadeFrames);
        for (int ch = 0; ch < samples.getNumChannels(); ++ch)
            samples.getWritePointer(ch)[frames - fadeFrames + i] *= gain;
    }
}

juce::AudioBuffer<float> mixToMono(const juce::AudioBuffer<float>& samples)
{
    juce::AudioBuffer<float> mono(1, samples.getNumSamples());
    // addFrom adds to what is there, and a new buffer's memory is not initialised.
    mono.clear();
    // Two channels get a gain of 0.5 each, so 0.8 and 0.4 give 0.6. A buffer without channels
    // skips the division by zero and yields silence.
    const auto gain = samples.getNumChannels() > 0 ? 1.0f / static_cast<float>(samples.getNumChannels()) : 0.0f;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        mono.addFrom(0, 0, samples, ch, 0, samples.getNumSamples(), gain);
    return mono;
}
