#pragma once

#include "audio/IRAudition.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <mutex>

// The audition as a device plays it, with a clip that can be changed. One worker selects IRs and
// clips while the device may be prepared on another thread; the device's thread only tries a lock
// (held for a pointer swap when the clip changes) and plays silence for a block it misses.
class AuditionSource : public juce::AudioSource
{
public:
    AuditionSource();

    // Not on the device's thread. An IR of no samples plays silence.
    void selectIR(const juce::AudioBuffer<float>& ir, double irRate, float gain);
    // Not on the device's thread: plays `dry` (at `dryRate`) through the IR selected last.
    void useClip(const juce::AudioBuffer<float>& dry, double dryRate);
    // Not on the device's thread: frees the IR the player let go of, unless an IR or a clip is
    // being taken in (which frees it).
    void freeReleased();

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) override;

private:
    // Held by whoever selects, changes the clip or prepares.
    std::mutex control;
    // Tried by the device's thread; held by the clip's change only while the pointer moves.
    std::mutex playing;
    std::unique_ptr<IRAudition> audition;
    juce::AudioBuffer<float> ir { 1, 1 };
    double irRate = 48000.0;
    float irGain = 1.0f;
    int preparedBlock = 0;
    double preparedRate = 0;
};
