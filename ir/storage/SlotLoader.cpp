#include "ir/storage/SlotLoader.h"

#include "audio/IRLoudness.h"
#include "audio/LevelMatch.h"
#include "audio/PedalFit.h"
#include "audio/WavFiles.h"
#include "device/commands/SlotNumbers.h"
#include "foundation/TextFill.h"

namespace
{
SlotLoadResult failed(SlotLoadResult::Outcome outcome, const juce::String& failure)
{
    return { outcome, failure, juce::Result::ok() };
}

// Writes to `copy` the samples of `source` brought to auditionLoudnessDb as near as their peak
// allows; returns the shortfall, or nothing (and `copy` untouched) when `source` cannot be read
// or is silent.
std::optional<double> writeMatchedCopy(const juce::File& source, const juce::File& copy)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    if (!readWav(source, samples, facts, reason))
        return std::nullopt;
    const auto loudness = irLoudnessDb(samples, facts.sampleRate);
    if (loudness <= silentDb)
        return std::nullopt;
    const auto match = matchLevel(loudness, auditionLoudnessDb, samples.getMagnitude(0, samples.getNumSamples()));
    samples.applyGain(match.gain);
    if (writeWav(copy, samples, facts.sampleRate, facts.bitsPerSample).failed())
        return std::nullopt;
    return match.shortfallDb;
}
} // namespace

SlotLoader::SlotLoader(Send send, std::size_t maxBytes, SlotSetStore* slotRecord)
    : sendToPedal(std::move(send)), maxFileBytes(maxBytes), record(slotRecord)
{}

SlotLoadResult SlotLoader::load(const SlotLoadRequest& request) const
{
    if (!request.checkFile)
        return send(request, false);

    const auto& file = request.file;
    if (!file.existsAsFile())
        return failed(SlotLoadResult::Outcome::notFound,
                      "Cannot load \"" + file.getFullPathName() + "\": no such file");
    juce::String notWav;
    const auto verdict = checkForPedal(file, maxFileBytes, notWav);
    if (verdict == PedalFileVerdict::notWav)
        return failed(SlotLoadResult::Outcome::notWav, "Cannot load: " + notWav);
    if (verdict == PedalFileVerdict::fits || request.longFile == LongFile::sendAsIs)
        return send(request, false);
    if (request.longFile == LongFile::refuse)
        return failed(SlotLoadResult::Outcome::tooLong, "\"" + file.getFileName() + "\" has "
                                                            + juce::String(file.getSize()) + " bytes, more than the "
                                                            + juce::String(maxFileBytes) + " the pedal takes");
    return send(request, true);
}

SlotLoadResult SlotLoader::send(const SlotLoadRequest& request, bool fitted) const
{
    // The copy goes to a temporary file: the user's own file is never changed.
    const juce::TemporaryFile copy(".wav");
    if (fitted)
        if (const auto made = fitToPedal(request.file, copy.getFile(), maxFileBytes); made.failed())
            return failed(SlotLoadResult::Outcome::notFitted, made.getErrorMessage());

    std::optional<double> shortfall;
    if (request.matchLevel)
        shortfall = writeMatchedCopy(fitted ? copy.getFile() : request.file, copy.getFile());
    const bool sendsCopy = fitted || shortfall.has_value();

    std::string reason;
    if (!sendToPedal(static_cast<uint16_t>(request.slot), sendsCopy ? copy.getFile() : request.file, request.pedalName,
                     reason))
        return failed(SlotLoadResult::Outcome::notSent, "Loading \"" + request.file.getFileName() + "\" into slot "
                                                            + juce::String(shownSlotNumber(request.slot))
                                                            + " failed: " + juce::String(reason));
    SlotLoadResult result;
    result.shortfallDb = shortfall.value_or(0.0);
    if (record != nullptr)
    {
        auto source = request.source;
        source.fitted = fitted;
        result.recorded = record->noteLoaded(request.slot, request.pedalName, source);
    }
    return result;
}

juce::String makeShortfallNotice(const juce::String& name, double shortfallDb)
{
    // Within half a decibel, the slots count as equally loud.
    if (shortfallDb < 0.5)
        return {};
    return fillIn(TRANS("\"%1\" plays %2 dB quieter than the others: its peak allows no more."),
                  { name, juce::String(shortfallDb, 1) });
}
