#include "audio/IRRender.h"

#include "audio/WavFiles.h"

#include <juce_dsp/juce_dsp.h>

juce::AudioBuffer<float> renderThroughIR(const juce::AudioBuffer<float>& dry, double dryRate,
                                         const juce::AudioBuffer<float>& ir, double irRate, int blockSize)
{
    const auto irLength = juce::jmax(1, juce::roundToInt(ir.getNumSamples() * dryRate / irRate));
    const auto length = dry.getNumSamples() + irLength - 1;
    juce::AudioBuffer<float> out(1, length);
    out.clear();
    out.copyFrom(0, 0, mixToMono(dry), 0, 0, dry.getNumSamples());

    // JUCE resamples an IR keeping its gain as a filter, scaling its samples by the rates'
    // ratio: the inverse scale undoes that, so its samples keep their level.
    auto response = mixToMono(ir);
    response.applyGain(static_cast<float>(dryRate / irRate));
    juce::dsp::Convolution convolution;
    convolution.loadImpulseResponse(std::move(response), irRate, juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    convolution.prepare({ dryRate, static_cast<juce::uint32>(blockSize), 1 });

    for (int start = 0; start < length; start += blockSize)
    {
        juce::dsp::AudioBlock<float> block(out.getArrayOfWritePointers(), 1, static_cast<std::size_t>(start),
                                           static_cast<std::size_t>(juce::jmin(blockSize, length - start)));
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    return out;
}
