/*
 * Converts a WAV file in memory: read, mix to mono, resample, trim, write. Each optional step
 * works on the result of the one before, and the options are checked before the source is read.
 * The destination is written last, so a failure in an earlier step leaves it untouched.
 */
#include "audio/WavConvert.h"

#include "audio/PedalFit.h"
#include "audio/WavFiles.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace
{
// soxr's very high quality, one channel at a time.
bool resample(const juce::AudioBuffer<float>& in, double fromRate, double toRate, juce::AudioBuffer<float>& out,
              juce::String& reason)
{
    // One second at 44.1 kHz, 44,100 frames, becomes 48,000 at 48 kHz.
    const auto frames = static_cast<size_t>(std::llround(in.getNumSamples() * toRate / fromRate));
    out.setSize(in.getNumChannels(), static_cast<int>(frames));
    // The interleaved layout fits JUCE's separate channel arrays because each call passes a single
    // channel.
    const auto io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const auto quality = soxr_quality_spec(SOXR_VHQ, 0);
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
    {
        size_t done = 0;
        if (const auto error =
                soxr_oneshot(fromRate, toRate, 1, in.getReadPointer(ch), static_cast<size_t>(in.getNumSamples()),
                             nullptr, out.getWritePointer(ch), frames, &done, &io, &quality, nullptr))
        {
            reason = "the resampler failed: " + juce::String(error);
            return false;
        }
        // The resampler may deliver fewer frames than asked for, and setSize does not promise
        // zeros in the rest.
        std::fill(out.getWritePointer(ch) + done, out.getWritePointer(ch) + frames, 0.0f);
    }
    return true;
}
} // namespace

juce::Result convertWav(const juce::File& source, const juce::File& destination, const ConvertOptions& options)
{
    const auto fail = [&source](const juce::String& why) {
        return juce::Result::fail("Cannot convert \"" + source.getFileName() + "\": " + why);
    };
    // An exact comparison: a rate that is merely close to a listed one is refused.
    if (options.sampleRate
        && std::find(std::begin(convertibleRates), std::end(convertibleRates), *options.sampleRate)
               == std::end(convertibleRates))
        return fail("the rate " + juce::String(*options.sampleRate) + " Hz is not one of 44,100, 48,000 or 96,000");
    if (options.maxLengthMs && *options.maxLengthMs <= 0)
        return fail("the length must be above zero");

    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    if (!readWav(source, samples, facts, reason))
        return fail(reason);

    // Mixed before resampling, so that only one channel has to go through the filter.
    if (options.mono && samples.getNumChannels() > 1)
        samples = mixToMono(samples);
    auto rate = facts.sampleRate;
    if (options.sampleRate && *options.sampleRate != rate)
    {
        juce::AudioBuffer<float> resampled;
        if (!resample(samples, rate, *options.sampleRate, resampled, reason))
            return fail(reason);
        samples = std::move(resampled);
        rate = *options.sampleRate;
    }
    // Counted at the new rate, hence after resampling: 20 ms at 48 kHz keeps 960 frames, with a
    // fade of 240. A shorter IR is left as it is, not padded.
    if (options.maxLengthMs)
    {
        const auto frames = static_cast<int>(std::llround(*options.maxLengthMs * rate / 1000.0));
        if (frames < samples.getNumSamples())
            trimWithFadeOut(samples, frames, juce::roundToInt(rate * fitFadeOutMs / 1000.0));
    }
    return writeWav(destination, samples, rate, facts.bitsPerSample);
}
