#pragma once

#include "device/commands/Catalogue.h"
#include "device/model/DeviceData.h"
#include "device/model/PedalConnection.h"
#include "device/model/PedalListener.h"
#include "device/model/PushedFileName.h"
#include "foundation/ThreadSafeBroadcaster.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The VT-60CX+ as the program sees it: the connection sequence, what the pedal has told about
// itself, its file system and the IR operations. The application, the command-line tool and the
// tests each build their own on the ports they choose.
//
// Listeners (PedalListener) are told about every change on their own threads.
class Pedal : public PedalConnection, public ThreadSafeBroadcaster<PedalListener*>
{
public:
    explicit Pedal(MidiPortProvider& ports, DeviceTimings timings = {},
                   juce::File pushedFilesFolder = defaultPushedFilesFolder());
    ~Pedal() override;

    bool start() override;
    // Closes within timings.stopCloseMs, also when the pedal no longer answers: the exit commands
    // and the wait for the queue get what is left of that time.
    void stop() override;
    void connect(std::function<void(bool success)> done) override;
    void disconnect() override;
    void setState(int newState) override;

    // Sends the exit commands first when asked and connected; cancels the running command and
    // releases the ports. A second close waits for the first and then does nothing.
    void closeConnection(bool sendExitCommands);

    void setAppScreen(int screen);
    void leaveEditor();

    // What the pedal has told; every getter returns a copy taken under the data's lock.
    const DeviceData& getDeviceData() const { return data; }

    // The pedal's file system. All block the calling thread (never the MIDI input thread) and
    // throw std::runtime_error with the reason when the pedal refuses or does not answer. A file
    // write holds the pedal as an IR operation does, so it never lands inside a load.
    Command& writeFile(const std::string& name, std::shared_ptr<const juce::MemoryBlock> contents);
    void unlinkFile(const std::string& name);
    void flush();

    // IR operations; false on failure, with the reason in `failure` for the overloads that take it.
    // Each runs whole before the next one starts, whichever thread asks: a load's "Analyze IR" must
    // take the SOURCE.WAV it has just written, not one another load wrote meanwhile.
    bool loadIR(uint16_t slot, const juce::File& wavFile, const std::string& name);
    bool loadIR(uint16_t slot, const juce::File& wavFile, const std::string& name, std::string& failure);
    bool renameIR(uint16_t slot, const std::string& name);
    bool renameIR(uint16_t slot, const std::string& name, std::string& failure);
    bool deleteIR(uint16_t slot);
    bool deleteIR(uint16_t slot, std::string& failure);
    // Whether a load, a rename or a delete is running now: one asked for meanwhile waits for it.
    bool isIROperationRunning() const { return irOperationRunning; }

private:
    using Notification = void (PedalListener::*)();
    // `wanted`, or less once the model stops: what is left until the close must be done.
    int closeWaitMs(int wanted) const;
    // On stop: a file write in progress skips its remaining chunks and closes the pedal's file.
    void finishFileWriteEarly();
    // How long a stop waits for that close, at most (less when the stop's time is shorter).
    static constexpr int fileCloseWaitMs = 1000;

    void notify(Notification notification);
    // Gives the pedal its start-up time before it is spoken to; throws when the model stops.
    void waitWhileThePedalStartsUp();

    CommandHandlers makeHandlers();
    bool onDeviceReply(Command& command, bool afterReply);
    bool onSystemReply(Command& command, bool afterReply);
    bool onFileReply(Command& command, bool afterReply);
    bool onEffectReply(Command& command, bool afterReply);

    void readIdentity(const SysExMessage& reply);
    void readSlotTable(const SysExMessage& reply, int groupWords);
    void readSongList(const SysExMessage& reply);
    void readEffect(const SysExMessage& reply);
    void onReconnectRequested();
    void onPowerdownAnnounced();
    void onEffectScanAnnounced();

    bool onFileWriteReply(Command& command);
    // A result of the open or of a write: a failure skips to the close, a write loops back.
    void onFileStepResult(Command& command, const SysExMessage& reply, uint32_t position);

    // The file write itself, for an operation that holds the pedal already.
    Command& writeHeldFile(const std::string& name, std::shared_ptr<const juce::MemoryBlock> contents);
    // Runs one IR operation while holding the pedal for it.
    bool runIROperation(const std::function<bool()>& operation);
    // "Analyze IR": the slot takes SOURCE.WAV, or keeps its IR, under `name`.
    bool analyzeIR(uint16_t slot, const std::string& name, std::string& failure);
    bool deleteIRNow(uint16_t slot, std::string& failure);

    void onFilePushAnnounced(const SysExMessage& reply);
    void receivePushedFile(const std::string& pedalName);
    bool onPushedFileReply(Command& command);

    DeviceData data;
    std::atomic<bool> started { false };
    std::mutex closeLock;
    // When a stopping model's close must be done, in steady-clock milliseconds; 0 before stop().
    std::atomic<int64_t> stopDeadlineMs { 0 };
    // One IR operation or file write at a time, held from its first command to its last (a write's
    // state lives in the one "FFS Write" command). The cancel of a close or a stop never takes it:
    // it ends the running command, and with it the operation.
    std::mutex irOperationLock;
    std::atomic<bool> irOperationRunning { false };
    // Set by stop(): a write goes straight to its close.
    std::atomic<bool> fileWriteEndingEarly { false };
    const juce::File pushedFilesFolder;
};
