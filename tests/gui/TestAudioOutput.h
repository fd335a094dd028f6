#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <vector>

// Audio outputs made by a test or a benchmark, as no sound card is here: their blocks are asked
// for by the caller, as a sound card would ask.

// What a test output does: the callback it was started with, asked for blocks by the caller.
struct DrivenOutput
{
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    static constexpr int blockSize = 256;
    static constexpr double sampleRate = 48000.0;

    // The largest sample of `blocks` blocks; -1 when not started.
    float play(int blocks);
};

// Device types offering outputs of `names`, all driven through `driven`.
std::vector<std::unique_ptr<juce::AudioIODeviceType>> outputsNamed(juce::StringArray names,
                                                                   std::shared_ptr<DrivenOutput> driven);
