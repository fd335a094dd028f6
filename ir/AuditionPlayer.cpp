#include "ir/AuditionPlayer.h"

#include "audio/AuditionLevel.h"
#include "audio/IRLoudness.h"
#include "audio/IRRender.h"
#include "audio/WavFiles.h"
#include "foundation/AppSettings.h"
#include "foundation/GuardedWork.h"

#include <mutex>

// Reads the clip and the IRs asked for and hands them to the audition, the latest request first
// and the ones overtaken never.
class AuditionPlayer::Loader : public juce::Thread
{
public:
    explicit Loader(AuditionSource& audition) : juce::Thread("Listen"), source(audition)
    {
        // Below the window, as the other workers that read files.
        startThread(juce::Thread::Priority::low);
    }
    // Reads are bounded and a render stops at the next block once asked, so this is brief.
    ~Loader() override { stopThread(stopTimeoutMs); }

    void want(const juce::File& ir, const juce::File& clip)
    {
        {
            const std::lock_guard guard(lock);
            wantedIR = ir;
            wantedClip = clip;
        }
        notify();
    }

    juce::File getHeard() const
    {
        const std::lock_guard guard(lock);
        return heard;
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            juce::File ir, clip;
            {
                const std::lock_guard guard(lock);
                ir = wantedIR;
                clip = wantedClip;
            }
            runGuarded("Listen's reading of an IR", [&] {
                const bool newClip = clip != loadedClip;
                if (newClip)
                    loadClip(clip);
                if (newClip || ir != loadedIR)
                    loadIR(ir);
            });
            wait(-1);
        }
    }

    void loadClip(const juce::File& clip)
    {
        WavFacts facts;
        juce::String reason;
        if (!readWav(clip, dry, facts, reason))
            dry.setSize(1, 0);
        dry = mixToMono(dry);
        dryRate = facts.sampleRate > 0 ? facts.sampleRate : 48000.0;
        source.useClip(dry, dryRate);
        loadedClip = clip;
    }

    void loadIR(const juce::File& file)
    {
        juce::AudioBuffer<float> ir;
        WavFacts facts;
        juce::String reason;
        if (file == juce::File() || !readWav(file, ir, facts, reason))
        {
            source.selectIR({}, 0, 1.0f);
            noteHeard(file);
            return;
        }
        // Heard at once, at the level its own peak allows: the arrow keys move faster than the
        // clip is played through an IR.
        const auto loudness = irLoudnessDb(ir, facts.sampleRate);
        const auto quick = auditionLevel(loudness, ir, {});
        source.selectIR(ir, facts.sampleRate, quick.gain);
        noteHeard(file);

        // The clip through the IR may peak higher than the IR itself: the level comes down,
        // crossfaded as a change of IR is, where it would pass full scale. Given up for a newer IR.
        const auto overtaken = [this] {
            const std::lock_guard guard(lock);
            return wantedIR != loadedIR || wantedClip != loadedClip || threadShouldExit();
        };
        const auto rendered = renderThroughIR(dry, dryRate, ir, facts.sampleRate, renderBlock, overtaken, &renderQueue);
        if (overtaken())
            return;
        if (const auto level = auditionLevel(loudness, ir, rendered); level.gain < quick.gain)
            source.selectIR(ir, facts.sampleRate, level.gain);
    }

    void noteHeard(const juce::File& file)
    {
        loadedIR = file;
        const std::lock_guard guard(lock);
        heard = file;
    }

    static constexpr int stopTimeoutMs = 10000;
    // Large blocks render the clip fastest; the level only needs its peak.
    static constexpr int renderBlock = 4096;

    AuditionSource& source;
    mutable std::mutex lock;
    juce::File wantedIR, wantedClip, heard;
    // The worker's own.
    juce::File loadedIR, loadedClip;
    juce::AudioBuffer<float> dry;
    double dryRate = 48000.0;
    // Kept from render to render: a render's own would take up to 10 ms to stop, keeping the
    // next key's IR waiting.
    juce::dsp::ConvolutionMessageQueue renderQueue;
};

AuditionPlayer::AuditionPlayer(const juce::File& clip) : builtInClip(clip), loader(std::make_unique<Loader>(source))
{
    lookForOutputs();
}

AuditionPlayer::AuditionPlayer(const juce::File& clip, std::vector<std::unique_ptr<juce::AudioIODeviceType>> types)
    : builtInClip(clip), loader(std::make_unique<Loader>(source))
{
    for (auto& type : types)
        devices.addAudioDeviceType(std::move(type));
    lookForOutputs();
}

AuditionPlayer::~AuditionPlayer()
{
    stopDevice();
}

void AuditionPlayer::stopDevice()
{
    stopTimer();
    devices.removeAudioCallback(&player);
    player.setSource(nullptr);
    devices.closeAudioDevice();
}

juce::String AuditionPlayer::whyUnavailable() const
{
    return getOutputNames().isEmpty() ? TRANS("No audio output was found: Listen needs one.") : juce::String();
}

void AuditionPlayer::setPlaying(bool shouldPlay)
{
    if (shouldPlay == playing || (shouldPlay && !canPlay()))
        return;
    if (shouldPlay)
    {
        startFailure = devices.initialise(0, 2, nullptr, true, getChosenOutput());
        if (startFailure.isEmpty() && devices.getCurrentAudioDevice() == nullptr)
            startFailure = whyUnavailable();
        if (startFailure.isNotEmpty())
        {
            devices.closeAudioDevice();
            sendChangeMessage();
            return;
        }
        askLoader();
        player.setSource(&source);
        devices.addAudioCallback(&player);
        startTimer(freeIntervalMs);
    }
    else
        stopDevice();
    playing = shouldPlay;
    sendChangeMessage();
}

void AuditionPlayer::listenTo(const juce::File& file)
{
    wanted = file;
    if (playing)
        askLoader();
}

void AuditionPlayer::askLoader()
{
    loader->want(wanted, getClip());
}

juce::File AuditionPlayer::getHeardFile() const
{
    return loader->getHeard();
}

void AuditionPlayer::timerCallback()
{
    source.freeReleased();
}

juce::StringArray AuditionPlayer::getOutputNames() const
{
    auto* type = devices.getCurrentDeviceTypeObject();
    return type != nullptr ? type->getDeviceNames(false) : juce::StringArray();
}

void AuditionPlayer::lookForOutputs()
{
    for (auto* type : devices.getAvailableDeviceTypes())
        type->scanForDevices();
    // The first kind of device that has any; the one playing stays.
    for (auto* type : devices.getAvailableDeviceTypes())
        if (!playing && !type->getDeviceNames(false).isEmpty())
        {
            devices.setCurrentAudioDeviceType(type->getTypeName(), false);
            break;
        }
    sendChangeMessage();
}

juce::String AuditionPlayer::getChosenOutput()
{
    return getAppProperties().getUserSettings()->getValue(SettingKeys::listenOutput);
}

void AuditionPlayer::chooseOutput(const juce::String& name)
{
    getAppProperties().getUserSettings()->setValue(SettingKeys::listenOutput, name);
    if (!playing)
        return;
    // Heard on the new output at once.
    setPlaying(false);
    setPlaying(true);
}

juce::File AuditionPlayer::getClip() const
{
    const auto chosen = getAppProperties().getUserSettings()->getValue(SettingKeys::listenClip);
    return chosen.isEmpty() ? builtInClip : juce::File(chosen);
}

bool AuditionPlayer::playsBuiltInClip() const
{
    return getAppProperties().getUserSettings()->getValue(SettingKeys::listenClip).isEmpty();
}

juce::Result AuditionPlayer::chooseClip(const juce::File& file)
{
    if (file != juce::File())
    {
        juce::String reason;
        if (!readWavFacts(file, reason))
            return juce::Result::fail(reason);
    }
    getAppProperties().getUserSettings()->setValue(SettingKeys::listenClip,
                                                   file == juce::File() ? juce::String() : file.getFullPathName());
    if (playing)
        askLoader();
    return juce::Result::ok();
}
