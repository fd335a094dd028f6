#pragma once

#include "audio/AuditionSource.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// Listen: the dry clip looped through the selected IR on an audio output, level-matched. The
// device is open only while playing. Files are read, and IRs prepared, on a worker of its own,
// which takes only the latest file asked for, so holding an arrow key never queues reads. Tells
// its listeners when it starts or stops playing or finds the outputs changed. Message thread only.
class AuditionPlayer : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    // `builtInClip`: the clip played when the user has chosen none. On the system's outputs.
    explicit AuditionPlayer(const juce::File& builtInClip);
    // On the devices of `types` only.
    AuditionPlayer(const juce::File& builtInClip, std::vector<std::unique_ptr<juce::AudioIODeviceType>> types);
    ~AuditionPlayer() override;

    // Why Listen cannot play; empty when it can.
    juce::String whyUnavailable() const;
    bool canPlay() const { return whyUnavailable().isEmpty(); }
    // Why the last start failed (the device's own words); empty after a good start.
    juce::String getStartFailure() const { return startFailure; }

    bool isPlaying() const noexcept { return playing; }
    void setPlaying(bool shouldPlay);

    // What plays from now on: the IR of `file` (none: silence). Read only while playing.
    void listenTo(const juce::File& file);
    // The file whose IR the audition took last; none before the first. Any thread.
    juce::File getHeardFile() const;

    // The output devices found at the last look, in the device manager's order.
    juce::StringArray getOutputNames() const;
    // Looks for outputs again, as after a device was plugged in.
    void lookForOutputs();
    // The output chosen in the settings; empty for the system's default.
    static juce::String getChosenOutput();
    void chooseOutput(const juce::String& name);

    // The clip chosen in the settings, else the built-in one.
    juce::File getClip() const;
    bool playsBuiltInClip() const;
    // Saves `file` as the clip (none: the built-in one) once it reads as a WAV file; the reason
    // when it does not, and the choice stays as it was.
    juce::Result chooseClip(const juce::File& file);

    // How often the IR the device let go of is freed while playing.
    static constexpr int freeIntervalMs = 250;

private:
    class Loader;

    void timerCallback() override;
    void stopDevice();
    void askLoader();

    juce::File builtInClip;
    juce::AudioDeviceManager devices;
    AuditionSource source;
    juce::AudioSourcePlayer player;
    std::unique_ptr<Loader> loader;
    juce::File wanted;
    juce::String startFailure;
    bool playing = false;
};
