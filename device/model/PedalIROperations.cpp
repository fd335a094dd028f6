/*
 * Turns each public IR call into pedal commands run under one lock, and changes the names held in
 * the model only after the pedal has accepted the command. Loading writes the WAV file to the
 * pedal under a fixed name and then goes through the same analyze step as renaming, which sends
 * the slot and the name. Exceptions from the command layer end here: callers get false and, if
 * they passed a string, the reason in it.
 */
#include "device/commands/Catalogue.h"
#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "foundation/DiagnosticLog.h"

// Loading, renaming and deleting the IRs of the pedal's slots. Each blocks its calling thread
// (never the MIDI input thread), waits for one running on another thread and stops at the first
// step that fails.

namespace
{
// A slot travels as a 14-bit number, low seven bits first.
std::array<uint8_t, 2> slotBytes(uint16_t slot)
{
    // Slot 300 (0x12C) gives 0x2C and 0x02, since 2 * 128 + 44 = 300; bits above the fourteenth
    // are dropped.
    return { static_cast<uint8_t>(slot & 0x7F), static_cast<uint8_t>((slot >> 7) & 0x7F) };
}

// Raises the flag for as long as it lives, also when the operation throws.
class RaisedFlag
{
public:
    explicit RaisedFlag(std::atomic<bool>& flagToRaise) : flag(flagToRaise) { flag = true; }
    ~RaisedFlag() { flag = false; }
    // A copy would lower the flag as soon as the first of the two was destroyed, with the
    // operation still running.
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    std::atomic<bool>& flag;
};
} // namespace

bool Pedal::runIROperation(const std::function<bool()>& operation)
{
    const std::lock_guard guard(irOperationLock);
    // Declared after the guard and so destroyed before it: the flag falls while the lock is still
    // held and cannot wipe out the one raised by the next operation.
    const RaisedFlag running(irOperationRunning);
    return operation();
}

bool Pedal::loadIR(uint16_t slot, const juce::File& wavFile, const std::string& name)
{
    std::string failure;
    return loadIR(slot, wavFile, name, failure);
}

bool Pedal::loadIR(uint16_t slot, const juce::File& wavFile, const std::string& name, std::string& failure)
{
    return runIROperation([&] {
        try
        {
            CommandRequest start;
            start.id = CommandId::startIrLoad;
            start.timeoutMs = static_cast<uint32_t>(timings.replyWaitMs);
            sendCommand(start);

            auto contents = std::make_shared<juce::MemoryBlock>();
            {
                const auto stream = wavFile.createInputStream();
                if (stream == nullptr)
                {
                    failure = ("Cannot open \"" + wavFile.getFullPathName() + "\" for reading").toStdString();
                    return false;
                }
                // The pedal takes at most the first 80 KiB of a file.
                stream->readIntoMemoryBlock(*contents, static_cast<ssize_t>(PedalFacts::maxIRFileBytes));
            }
            // writeHeldFile refuses empty contents too, but its message would name the file on the
            // pedal, not the one the user chose.
            if (contents->getSize() == 0)
            {
                failure = ("\"" + wavFile.getFullPathName() + "\" is empty").toStdString();
                return false;
            }
            // writeFile would take irOperationLock again, which runIROperation already holds on
            // this thread.
            writeHeldFile(PedalFacts::irSourceFileName, std::move(contents));
        }
        catch (const std::exception& e)
        {
            failure = e.what();
            return false;
        }
        // Needs no try here: analyzeIR catches its own exceptions and fills in the reason.
        return analyzeIR(slot, name, failure);
    });
}

bool Pedal::renameIR(uint16_t slot, const std::string& name)
{
    std::string failure;
    return renameIR(slot, name, failure);
}

bool Pedal::renameIR(uint16_t slot, const std::string& name, std::string& failure)
{
    return runIROperation([&] { return analyzeIR(slot, name, failure); });
}

bool Pedal::analyzeIR(uint16_t slot, const std::string& name, std::string& failure)
{
    try
    {
        const auto fitted = nameForPedal(name);
        CommandRequest analyze;
        analyze.id = CommandId::analyzeIr;
        analyze.timeoutMs = static_cast<uint32_t>(timings.storageWaitMs);
        const auto slotNumber = slotBytes(slot);
        analyze.data.assign(slotNumber.begin(), slotNumber.end());
        analyze.data.insert(analyze.data.end(), fitted.begin(), fitted.end());
        // The strict form also throws on a missing reply or an error status, so the names below
        // stay unchanged when the pedal refuses.
        sendCommandStrict(analyze);

        data.setSlotName(slot, fitted);
        data.renameEffect(firstIREffectId + slot, fitted);
        // A flush that throws also gives false, although the model already holds the new name by
        // then.
        flush();
        return true;
    }
    catch (const std::exception& e)
    {
        failure = e.what();
        return false;
    }
}

bool Pedal::deleteIR(uint16_t slot)
{
    std::string failure;
    return deleteIR(slot, failure);
}

bool Pedal::deleteIR(uint16_t slot, std::string& failure)
{
    return runIROperation([&] { return deleteIRNow(slot, failure); });
}

bool Pedal::deleteIRNow(uint16_t slot, std::string& failure)
{
    try
    {
        CommandRequest remove;
        remove.id = CommandId::irDelete;
        remove.timeoutMs = static_cast<uint32_t>(timings.storageWaitMs);
        const auto slotNumber = slotBytes(slot);
        std::copy(slotNumber.begin(), slotNumber.end(), remove.params.begin());
        sendCommandStrict(remove);
    }
    catch (const std::exception& e)
    {
        failure = e.what();
        diagnosticLog("DeleteIR error : %s", failure.c_str());
        return false;
    }
    // Reached only once the pedal has accepted the delete; a refusal returns above with the model
    // untouched.
    data.setSlotName(slot, {});
    data.removeFirstIREffect();
    return true;
}
