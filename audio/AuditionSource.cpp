#include "audio/AuditionSource.h"

AuditionSource::AuditionSource() : audition(std::make_unique<IRAudition>(juce::AudioBuffer<float>(), 48000.0))
{
    ir.clear();
}

void AuditionSource::selectIR(const juce::AudioBuffer<float>& samples, double rate, float gain)
{
    const std::lock_guard guard(control);
    // The audition keeps playing the last IR when given none: one silent sample stands for it.
    if (samples.getNumSamples() == 0)
    {
        ir.setSize(1, 1);
        ir.clear();
    }
    else
        ir = samples;
    irRate = rate > 0 ? rate : 48000.0;
    irGain = gain;
    audition->selectIR(ir, irRate, irGain);
}

void AuditionSource::useClip(const juce::AudioBuffer<float>& dry, double dryRate)
{
    std::unique_ptr<IRAudition> old;
    {
        const std::lock_guard guard(control);
        auto next = std::make_unique<IRAudition>(dry, dryRate);
        if (preparedRate > 0)
            next->prepareToPlay(preparedBlock, preparedRate);
        next->selectIR(ir, irRate, irGain);
        const std::lock_guard swap(playing);
        old = std::exchange(audition, std::move(next));
    }
    if (preparedRate > 0)
        old->releaseResources();
}

void AuditionSource::freeReleased()
{
    // A timer on the message thread calls this: it never waits for the worker's preparing of an
    // IR, which frees the IR let go of itself.
    const std::unique_lock tried(control, std::try_to_lock);
    if (tried.owns_lock())
        audition->freeReleased();
}

void AuditionSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    const std::lock_guard guard(control);
    preparedBlock = samplesPerBlockExpected;
    preparedRate = sampleRate;
    audition->prepareToPlay(samplesPerBlockExpected, sampleRate);
}

void AuditionSource::releaseResources()
{
    const std::lock_guard guard(control);
    preparedRate = 0;
    audition->releaseResources();
}

void AuditionSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill)
{
    std::unique_lock tried(playing, std::try_to_lock);
    if (!tried.owns_lock())
        return bufferToFill.clearActiveBufferRegion();
    audition->getNextAudioBlock(bufferToFill);
}
