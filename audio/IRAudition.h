#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

// Hearing IRs as they are chosen: the dry clip, looped, through the selected IR, for an audio
// device to play. The device's thread only plays: it never allocates, locks (beyond JUCE's
// convolution trying a lock it never waits on) or touches a file. An IR is prepared on the
// thread that selects it and handed over through an atomic pointer; the player crossfades to it
// within its next block, and hands the IR it let go of back the same way, to be freed by the
// next selection or by `freeReleased` (a timer may call it, so an IR no longer heard does not
// wait for the next selection to be freed).
class IRAudition : public juce::AudioSource
{
public:
    // `dry`: the clip (its channels are averaged) at `dryRate`; it is resampled to the device's
    // rate. An empty clip plays silence.
    IRAudition(const juce::AudioBuffer<float>& dry, double dryRate);
    ~IRAudition() override;

    // Not on the device's thread. Plays through `ir` (at `irRate`, its samples scaled by `gain`)
    // from the next block on; a silent IR plays nothing.
    void selectIR(const juce::AudioBuffer<float>& ir, double irRate, float gain);

    // Not on the device's thread: frees the IR the player let go of, if any.
    void freeReleased();

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) override;

private:
    struct Engine;

    std::unique_ptr<Engine> makeEngine();
    void process(float* out, int frames);

    // Kept on the selecting side, to prepare again when the device's rate or block size changes.
    juce::AudioBuffer<float> dryAsGiven;
    double dryRate;
    juce::AudioBuffer<float> selected;
    double selectedRate = 0;
    float selectedGain = 1.0f;

    // Set by prepareToPlay, while the device is stopped.
    double deviceRate = 0;
    int maxBlock = 0;
    juce::AudioBuffer<float> dry; // at the device's rate
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> fading;
    juce::dsp::ConvolutionMessageQueue queue;

    // The player's own.
    std::unique_ptr<Engine> current;
    int position = 0;

    std::atomic<Engine*> pending { nullptr };
    std::atomic<Engine*> released { nullptr };
};
