#pragma once

#include "device/commands/PedalFacts.h"
#include "device/transport/SysExMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The pedal's side of the protocol as a plain state machine: one received message in, the
// messages the pedal sends back out. No threads and no timing; SimulatedPedalPorts adds those.
// Not thread-safe: its owner serialises every call.
//
// What it answers (bytes between F0 and F7; "st" is one status byte, "fs" a five-byte 7-bit
// signed file-system result; unknown or malformed messages of other shapes get no answer):
//
//   7E xx 06 01                    -> 7E 00 06 02 52, device id (4 bytes, 6E 00 28 00 for the
//                                     VT-60CX+), firmware text (4 bytes, "1.10")
//   52 00 6E 52 | 50 | 53 | 51     -> 52 00 6E 00 00 (enter/exit async and sync mode)
//   52 00 6E 64 18 f f l l         -> 52 00 6E 64 19, flag 00, first (2), last (2), name length
//                                     16, then 16 zero bytes (no song is named) for every index
//                                     from first to last; none when first is above last
//   52 00 6E 64 42 | 64 1A         -> 52 00 6E 64 43 | 64 1B, flag 00, slot count (2), first
//                                     user slot (2), 16 | 7 group words (5 bytes each: bit j of
//                                     word g is set when slot 32g+j holds an IR), then 20 bytes
//                                     per slot name (20 zero bytes for an empty slot)
//   52 00 6E 64 22 screen          -> st 0
//   52 00 6E 64 21                 -> st 0; arms an IR load ("Start IR Load")
//   52 00 6E 64 27 s s name(20)    -> "Analyze IR". After "Start IR Load" and a clean write of
//                                     "SOURCE.WAV" it loads that file into the slot under the
//                                     name (st 0, 14 not a usable WAV, 15 too large: the formats
//                                     and limits are in WavValidation.h); otherwise
//                                     it renames an occupied slot (st 0, 14 when the slot is
//                                     empty). st 7: payload not 22 bytes; st 10: slot not a user
//                                     slot; st 9: a name byte outside the 73 allowed characters
//                                     (the computer never sends one, so it means a garbled
//                                     message)
//   52 00 6E 64 4A s s             -> st 0 (an empty slot stays empty); st 10 not a user slot
//   52 00 6E 64 2D                 -> nothing; after powerdownListenerMessage() it powers the
//                                     pedal down ("HW Powerdown Done"); a powered-down pedal
//                                     answers nothing until powerOn()
//   52 00 6E 60 24 name(13)        -> result (fs): 0, -6 no such file, -2 bad name, -1 open
//   52 00 6E 60 09                 -> 52 00 6E 60 05 00 ("FFS Flush")
//
// Writing a file, one file open at a time:
//   open     52 00 6E 60 20 mode 00*9 name(13)  -> acknowledge 52 00 6E 60 04 20 00 00, then the
//            fields 04 00 (14-bit field count), the handle (5 bytes, a 7-bit 32-bit number, new
//            for every open) and the file size (5 bytes, 0). The step's result waits for the
//            continue: 0, or -2 for a mode other than 1, a bad name or a bad length (then the
//            handle is 00 00 00 00 00). An open abandons a file still open (a computer that
//            vanished mid-transfer); the file is created or emptied.
//   continue 52 00 6E 60 05 00                  -> result (fs) of the step acknowledged last;
//            -1 when there is none.
//   write    52 00 6E 60 23 handle(5) length(5) packed data check(5)
//            -> acknowledge 52 00 6E 60 04 23 00 00 04 00, bytes written (5), 0 (5).
//            Pending result: 0; -2 unknown handle or packed size not matching the length;
//            -101 length above 760; -100 CRC of the unpacked chunk wrong; -4 the storage
//            limit would be passed. A refused chunk is not written and the transfer is faulted.
//   close    52 00 6E 60 21 handle(5)           -> result (fs) directly: 0, -2 unknown handle.
//
// A load needs "Start IR Load", then a clean transfer of "SOURCE.WAV" (opened, every chunk
// accepted, closed); a faulted transfer disarms the load, so a later "Analyze IR" only renames.
// A file name is 1 to 13 printable ASCII characters other than / \ : * ? " < > |; the
// storage limit counts the bytes of all files.
//
// A file push to the computer: startFilePush() gives the announcement ("f_open": 52 00 6E 60 20
// 00 00, the size (5), 0 (5), the name in 12 zero-padded bytes). The computer then drives it:
// its acknowledgement (60 04 20 or 60 04 23 ...) gets a continue (60 05 00); its result
// (60 03 fs) gets the next write (60 23, the offset (5), the byte count (5), up to 760 bytes
// packed), or, once all is sent or after a non-zero result, the close (60 21 00 00 00 00 00);
// its result to the close ends the push. "Updater Done" (64 2F) is only counted.
//
// After a load, a rename or a delete that changed a slot, the status reply is followed by the
// unasked slot-table message 52 00 6E 64 43 (as for "AdvancedIR Info Request").
// Pedal-initiated messages come from reconnectHwMessage() and powerdownListenerMessage().
class SimulatedPedal
{
public:
    static constexpr int maxSlots = 512; // what 16 group words of 32 slots cover
    static constexpr std::size_t songNameLength = 16;
    static constexpr std::size_t maxChunkLength = 760;
    static constexpr std::size_t defaultStorageLimit = 1024 * 1024;

    struct Slot
    {
        std::string name;         // 20 bytes of the allowed characters; empty = no IR
        std::vector<uint8_t> wav; // the file the IR was analysed from (empty for factory IRs)
    };

    SimulatedPedal(int slotCount = 100, int firstUserSlot = PedalFacts::usualFirstUserSlot);

    std::vector<juce::MidiMessage> receive(const juce::MidiMessage& message);

    // Pedal-initiated messages.
    juce::MidiMessage reconnectHwMessage() const;
    // Announces the power-down; only after it is "HW Powerdown Done" accepted.
    juce::MidiMessage powerdownListenerMessage();
    juce::MidiMessage slotTableMessage() const; // the unasked "AdvancedIR Info" message
    // Replaces a push still running.
    juce::MidiMessage startFilePush(const std::string& name, std::vector<uint8_t> data);

    // A power cycle (or a new USB connection): modes, open file and an armed load are lost;
    // files and slots are kept.
    void powerOn();
    bool isPoweredDown() const { return poweredDown; }

    // Set-up. A name is fitted to 20 bytes with blanks; it must hold only allowed characters.
    void setIdentity(const std::array<uint8_t, 4>& deviceId, const std::string& firmware);
    void setSlot(int slot, const std::string& name, std::vector<uint8_t> wav = {});
    void setStorageLimit(std::size_t bytes) { storageLimit = bytes; }

    // State, for tests and for the demo.
    int getSlotCount() const { return static_cast<int>(slots.size()); }
    int getFirstUserSlot() const { return firstUserSlot; }
    const Slot& getSlot(int slot) const { return slots.at(static_cast<std::size_t>(slot)); }
    const std::map<std::string, std::vector<uint8_t>>& getFiles() const { return files; }
    std::size_t getStorageUsed() const;
    bool isAsyncMode() const { return asyncMode; }
    bool isSyncMode() const { return syncMode; }
    int getAppScreen() const { return appScreen; }
    int getFlushCount() const { return flushCount; }
    bool isPushing() const { return push.has_value(); }
    // A file opened for writing and not yet closed.
    bool hasOpenFile() const { return openFile.has_value(); }
    // The computer's result to the close of every push that ended, in order.
    const std::vector<int32_t>& getPushResults() const { return pushResults; }
    // Messages received by name: the catalogue names ("Identity", "Analyze IR", "FFS Unlink",
    // ...), "FFS open", "FFS continue", "FFS write", "FFS close" for the steps of a file write,
    // "FFS acknowledge" and "FFS result" for the computer's side of a push, and "unrecognised"
    // for anything else.
    int timesReceived(const std::string& name) const;
    int totalReceived() const { return received; }
    // The names of the latest messages received (at most maxRecentNames), oldest first.
    static constexpr std::size_t maxRecentNames = 4096;
    const std::deque<std::string>& recentlyReceived() const { return recentNames; }

private:
    using Replies = std::vector<juce::MidiMessage>;
    using Handler = void (SimulatedPedal::*)(const SysExMessage&, Replies&);

    struct Request
    {
        const char* name;
        SysExMessage shape;
        Handler handler;
    };

    struct Push
    {
        enum class Awaiting
        {
            openAcknowledge,
            writeAcknowledge,
            result,
            closeResult
        };
        std::vector<uint8_t> data;
        std::size_t sent = 0;
        Awaiting awaiting = Awaiting::openAcknowledge;
    };

    struct OpenFile
    {
        std::array<uint8_t, 5> handle {};
        std::string name;
    };

    static std::vector<Request> makeRequests();

    void identity(const SysExMessage&, Replies&);
    void enterAsync(const SysExMessage&, Replies&);
    void enterSync(const SysExMessage&, Replies&);
    void exitAsync(const SysExMessage&, Replies&);
    void exitSync(const SysExMessage&, Replies&);
    void songList(const SysExMessage&, Replies&);
    void irInfo(const SysExMessage&, Replies&);
    void advancedIrInfo(const SysExMessage&, Replies&);
    void appScreenChange(const SysExMessage&, Replies&);
    void startIrLoad(const SysExMessage&, Replies&);
    void analyzeIr(const SysExMessage&, Replies&);
    void irDelete(const SysExMessage&, Replies&);
    void powerdownDone(const SysExMessage&, Replies&);
    void unlink(const SysExMessage&, Replies&);
    void flush(const SysExMessage&, Replies&);
    void open(const SysExMessage&, Replies&);
    void proceed(const SysExMessage&, Replies&);
    void write(const SysExMessage&, Replies&);
    void close(const SysExMessage&, Replies&);
    void pushAcknowledged(const SysExMessage&, Replies&);
    void pushResult(const SysExMessage&, Replies&);
    void countOnly(const SysExMessage&, Replies&) {}

    juce::MidiMessage slotTable(uint8_t replyByte, int groupWords) const;
    // Status of an "Analyze IR" on a user slot with a valid name; `changed` tells whether
    // the slot table changed.
    uint8_t loadSource(int slot, const std::string& name, bool& changed);
    uint8_t rename(int slot, const std::string& name, bool& changed);
    int32_t writeChunk(const uint8_t* fields, std::size_t size, uint32_t& written);
    bool isOpenHandle(const uint8_t* handle) const;
    static bool isValidFileName(const std::string& name);
    static bool isUserSlot(int slot, int slotCount, int firstUser);
    void noteReceived(const std::string& name);

    std::vector<Request> requests = makeRequests();
    // The identity as it travels, highest byte first.
    std::array<uint8_t, 4> deviceId { static_cast<uint8_t>(PedalFacts::identity >> 24),
                                      static_cast<uint8_t>(PedalFacts::identity >> 16),
                                      static_cast<uint8_t>(PedalFacts::identity >> 8),
                                      static_cast<uint8_t>(PedalFacts::identity) };
    std::string firmware = "1.10";
    std::vector<Slot> slots;
    int firstUserSlot = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::size_t storageLimit = defaultStorageLimit;

    std::optional<OpenFile> openFile;
    bool transferFaulted = false;
    std::optional<int32_t> pendingResult;
    uint32_t nextHandle = 0x0A1B2C3D;
    std::optional<Push> push;
    std::vector<int32_t> pushResults;
    bool loadArmed = false;
    bool sourceReady = false;

    bool asyncMode = false;
    bool syncMode = false;
    bool poweredDown = false;
    bool powerdownAnnounced = false;
    int appScreen = 0;
    int flushCount = 0;
    int received = 0;
    std::map<std::string, int> receivedByName;
    std::deque<std::string> recentNames;
};
