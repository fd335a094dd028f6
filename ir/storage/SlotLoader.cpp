/*
 * Puts one WAV file into one pedal slot and notes where it came from. The load method decides from
 * the request and the file check whether to refuse, to send the file itself or to send a fitted
 * copy. The send method then makes the copies, hands the result to the sending function and passes
 * the source to the slot record. Fitting comes before level matching, and both write to the same
 * temporary file. The record is touched after the pedal has accepted the file, so a failed load
 * leaves it as it was.
 */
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

// What a level match made of a file.
struct MatchedCopy
{
    std::optional<double> shortfallDb; // none: no copy, the file goes as it is
    int framesCut = 0;
    double sampleRate = 0;
};

// Writes to `copy` the samples of `source` brought to auditionLoudnessDb as near as their peak
// allows, fitted to `maxBytes`. No copy (and `copy` untouched) when `source` cannot be read or is
// silent; a copy that cannot be written fails with the reason.
juce::Result writeMatchedCopy(const juce::File& source, const juce::File& copy, std::size_t maxBytes, MatchedCopy& made)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    // An unreadable file is no error here: shortfallDb stays empty, and that tells send to go on
    // without a matched copy.
    if (!readWav(source, samples, facts, reason))
        return juce::Result::ok();
    const auto loudness = irLoudnessDb(samples, facts.sampleRate);
    if (loudness <= silentDb)
        return juce::Result::ok();
    // The peak is the largest absolute sample over all channels; it limits how far the gain may
    // rise.
    const auto match = matchLevel(loudness, auditionLoudnessDb, samples.getMagnitude(0, samples.getNumSamples()));
    samples.applyGain(match.gain);
    if (const auto written = writeFittedWav(copy, std::move(samples), facts, maxBytes, made.framesCut);
        written.failed())
        return written;
    // Set after the copy is written, because its presence is what marks the copy as usable. A
    // shortfall of 0.0 still means that there is a copy.
    made.shortfallDb = match.shortfallDb;
    made.sampleRate = facts.sampleRate;
    return juce::Result::ok();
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
    // Asked before the WAV check, so that a missing file is reported as notFound and not as
    // notWav.
    if (!file.existsAsFile())
        return failed(SlotLoadResult::Outcome::notFound,
                      "Cannot load \"" + file.getFullPathName() + "\": no such file");
    juce::String notWav;
    const auto verdict = checkForPedal(file, maxFileBytes, notWav);
    if (verdict == PedalFileVerdict::notWav)
        return failed(SlotLoadResult::Outcome::notWav, "Cannot load: " + notWav);
    // A file that is not WAV has been refused by now, even under sendAsIs. The longFile choice
    // matters just for files that do not fit.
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
    // The temporary file is deleted when this method returns, so the sending function must be done
    // with it by then.
    if (fitted)
        if (const auto made = fitToPedal(request.file, copy.getFile(), maxFileBytes); made.failed())
            return failed(SlotLoadResult::Outcome::notFitted, made.getErrorMessage());

    MatchedCopy matched;
    // After fitting, source and target are the same temporary file. That works because the samples
    // are all in memory before the writing starts.
    if (request.matchLevel)
        if (const auto made =
                writeMatchedCopy(fitted ? copy.getFile() : request.file, copy.getFile(), maxFileBytes, matched);
            made.failed())
            return failed(SlotLoadResult::Outcome::notMatched,
                          "Cannot load \"" + request.file.getFileName()
                              + "\" brought to the common loudness: " + made.getErrorMessage());
    const bool sendsCopy = fitted || matched.shortfallDb.has_value();

    std::string reason;
    if (!sendToPedal(static_cast<uint16_t>(request.slot), sendsCopy ? copy.getFile() : request.file, request.pedalName,
                     reason))
        return failed(SlotLoadResult::Outcome::notSent, "Loading \"" + request.file.getFileName() + "\" into slot "
                                                            + juce::String(shownSlotNumber(request.slot))
                                                            + " failed: " + juce::String(reason));
    SlotLoadResult result;
    result.shortfallDb = matched.shortfallDb.value_or(0.0);
    // Frames to milliseconds: 4410 frames cut at 44100 Hz give 100 ms. Without a matched copy
    // framesCut is 0, which also keeps the zero sample rate out of the division.
    result.matchedCopyCutMs = matched.framesCut > 0 ? 1000.0 * matched.framesCut / matched.sampleRate : 0.0;
    if (record != nullptr)
    {
        // The request is const, so its source is copied to set fitted to what was really sent.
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
