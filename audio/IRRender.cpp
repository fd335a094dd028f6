/*
 * Convolves audio with an IR through JUCE and brings clips to another rate. The offline render
 * mixes clip and IR to mono, then works block by block in place inside its output buffer. It sets
 * its IR up through loadForPlaying, as IRAudition does, so both play at one level.
 */
#include "audio/IRRender.h"

#include "audio/WavFiles.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

juce::AudioBuffer<float> renderThroughIR(const juce::AudioBuffer<float>& dry, double dryRate,
                                         const juce::AudioBuffer<float>& ir, double irRate, int blockSize,
                                         const std::function<bool()>& stopped,
                                         juce::dsp::ConvolutionMessageQueue* queue)
{
    // Convolving N samples with M gives N + M - 1, with M counted at the clip's rate: 480 IR
    // samples at 48 kHz are 960 at 96 kHz. The floor of 1 keeps an empty IR from shortening the
    // clip.
    const auto irLength = juce::jmax(1, juce::roundToInt(ir.getNumSamples() * dryRate / irRate));
    const auto length = dry.getNumSamples() + irLength - 1;
    juce::AudioBuffer<float> out(1, length);
    out.clear();
    out.copyFrom(0, 0, mixToMono(dry), 0, 0, dry.getNumSamples());

    const auto made = queue != nullptr
                          ? std::make_unique<juce::dsp::Convolution>(juce::dsp::Convolution::Latency { 0 }, *queue)
                          : std::make_unique<juce::dsp::Convolution>();
    auto& convolution = *made;
    // Loaded before prepare, so that the IR is already in place for the first block.
    loadForPlaying(convolution, ir, irRate, 1.0f, dryRate);
    convolution.prepare({ dryRate, static_cast<juce::uint32>(blockSize), 1 });

    for (int start = 0; start < length; start += blockSize)
    {
        if (stopped && stopped())
        {
            // From here on the buffer still holds the dry clip, which would otherwise be heard
            // unprocessed.
            out.clear(start, length - start);
            break;
        }
        juce::dsp::AudioBlock<float> block(out.getArrayOfWritePointers(), 1, static_cast<std::size_t>(start),
                                           static_cast<std::size_t>(juce::jmin(blockSize, length - start)));
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    return out;
}

void loadForPlaying(juce::dsp::Convolution& convolution, const juce::AudioBuffer<float>& ir, double irRate, float gain,
                    double playRate)
{
    // JUCE resamples an IR keeping its gain as a filter, scaling its samples by the rates'
    // ratio: the inverse scale undoes that, so its samples keep their level.
    auto response = mixToMono(ir);
    // For a 48 kHz IR played at 96 kHz JUCE halves the samples, and this factor is 2.
    response.applyGain(gain * static_cast<float>(playRate / irRate));
    convolution.loadImpulseResponse(std::move(response), irRate, juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
}

juce::AudioBuffer<float> resampleForPlaying(const juce::AudioBuffer<float>& clip, double fromRate, double toRate)
{
    if (fromRate == toRate)
        return clip;
    // Input samples per output sample: 96 kHz to 48 kHz gives 2, so 1,000 frames become 500.
    const auto ratio = fromRate / toRate;
    const auto frames = juce::jmax(1, juce::roundToInt(clip.getNumSamples() / ratio));
    // The interpolator reads ahead of the last sample it makes: silence there.
    juce::AudioBuffer<float> padded(1, clip.getNumSamples() + 512);
    padded.clear();
    padded.copyFrom(0, 0, clip, 0, 0, clip.getNumSamples());
    juce::AudioBuffer<float> out(1, frames);
    juce::Interpolators::WindowedSinc().process(ratio, padded.getReadPointer(0), out.getWritePointer(0), frames);
    return out;
}
