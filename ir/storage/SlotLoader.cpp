#include "ir/storage/SlotLoader.h"

#include "audio/PedalFit.h"
#include "device/commands/SlotNumbers.h"

namespace
{
SlotLoadResult failed(SlotLoadResult::Outcome outcome, const juce::String& failure)
{
    return { outcome, failure, juce::Result::ok() };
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

    std::string reason;
    if (!sendToPedal(static_cast<uint16_t>(request.slot), fitted ? copy.getFile() : request.file, request.pedalName,
                     reason))
        return failed(SlotLoadResult::Outcome::notSent, "Loading \"" + request.file.getFileName() + "\" into slot "
                                                            + juce::String(shownSlotNumber(request.slot))
                                                            + " failed: " + juce::String(reason));
    SlotLoadResult result;
    if (record != nullptr)
    {
        auto source = request.source;
        source.fitted = fitted;
        result.recorded = record->noteLoaded(request.slot, request.pedalName, source);
    }
    return result;
}
