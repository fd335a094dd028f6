#include "audio/IRAudition.h"

#include "audio/IRRender.h"
#include "audio/WavFiles.h"

struct IRAudition::Engine
{
    explicit Engine(juce::dsp::ConvolutionMessageQueue& queue)
        : convolution(juce::dsp::Convolution::Latency { 0 }, queue)
    {}

    juce::dsp::Convolution convolution;
};

IRAudition::IRAudition(const juce::AudioBuffer<float>& clip, double clipRate)
    : dryAsGiven(mixToMono(clip)), dryRate(clipRate)
{}

IRAudition::~IRAudition()
{
    delete pending.exchange(nullptr);
    delete released.exchange(nullptr);
}

std::unique_ptr<IRAudition::Engine> IRAudition::makeEngine()
{
    if (selected.getNumSamples() == 0 || deviceRate <= 0)
        return nullptr;
    auto engine = std::make_unique<Engine>(queue);
    loadForPlaying(engine->convolution, selected, selectedRate, selectedGain, deviceRate);
    engine->convolution.prepare({ deviceRate, static_cast<juce::uint32>(maxBlock), 1 });
    return engine;
}

void IRAudition::selectIR(const juce::AudioBuffer<float>& ir, double irRate, float gain)
{
    selected = ir;
    selectedRate = irRate;
    selectedGain = gain;
    if (auto engine = makeEngine())
        // One the player has not taken yet is replaced.
        delete pending.exchange(engine.release());
    // The player takes the new IR once the last one it let go of is freed: at once.
    freeReleased();
}

void IRAudition::freeReleased()
{
    delete released.exchange(nullptr);
}

void IRAudition::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    deviceRate = sampleRate;
    maxBlock = juce::jmax(1, samplesPerBlockExpected);
    dry = resampleForPlaying(dryAsGiven, dryRate, deviceRate);
    input.setSize(1, maxBlock);
    fading.setSize(1, maxBlock);
    position = 0;
    delete pending.exchange(nullptr);
    freeReleased();
    current = makeEngine();
}

void IRAudition::releaseResources()
{
    current.reset();
    delete pending.exchange(nullptr);
    freeReleased();
}

void IRAudition::getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill)
{
    auto& buffer = *bufferToFill.buffer;
    auto* out = buffer.getWritePointer(0, bufferToFill.startSample);
    for (int done = 0; done < bufferToFill.numSamples; done += maxBlock)
        process(out + done, juce::jmin(maxBlock, bufferToFill.numSamples - done));
    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom(ch, bufferToFill.startSample, buffer, 0, bufferToFill.startSample, bufferToFill.numSamples);
}

void IRAudition::process(float* out, int frames)
{
    if (dry.getNumSamples() == 0)
    {
        juce::FloatVectorOperations::clear(out, frames);
        return;
    }
    // The loop of the clip, into the block's input.
    auto* in = input.getWritePointer(0);
    for (int done = 0; done < frames;)
    {
        const auto chunk = juce::jmin(frames - done, dry.getNumSamples() - position);
        juce::FloatVectorOperations::copy(in + done, dry.getReadPointer(0, position), chunk);
        done += chunk;
        position = (position + chunk) % dry.getNumSamples();
    }

    // A new IR is taken only when the last one let go of has been freed, so there is always
    // room to hand the old one back.
    std::unique_ptr<Engine> outgoing;
    bool switched = false;
    if (released.load() == nullptr)
        if (auto* next = pending.exchange(nullptr))
        {
            outgoing = std::move(current);
            current.reset(next);
            switched = true;
        }
    if (current == nullptr)
    {
        juce::FloatVectorOperations::clear(out, frames);
        return;
    }

    const auto run = [frames, in](Engine& engine, float* to) {
        juce::dsp::AudioBlock<const float> from(&in, 1, static_cast<std::size_t>(frames));
        juce::dsp::AudioBlock<float> into(&to, 1, static_cast<std::size_t>(frames));
        engine.convolution.process(juce::dsp::ProcessContextNonReplacing<float>(from, into));
    };
    run(*current, out);
    if (switched)
    {
        // Out with the old IR (or silence) and in with the new over the block: no step larger
        // than the block's share of the difference.
        auto* old = fading.getWritePointer(0);
        if (outgoing != nullptr)
            run(*outgoing, old);
        else
            juce::FloatVectorOperations::clear(old, frames);
        for (int i = 0; i < frames; ++i)
        {
            const auto rise = static_cast<float>(i + 1) / static_cast<float>(frames + 1);
            out[i] = rise * out[i] + (1.0f - rise) * old[i];
        }
        if (outgoing != nullptr)
            released.store(outgoing.release());
    }
}
