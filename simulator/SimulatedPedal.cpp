/*
 * Answers SysEx requests by comparing each message with a table of shapes and running the handler
 * of the first match, which updates the state and appends replies. In a file write, open and write
 * leave their result in pendingResult for the following continue to report, while close reports
 * directly. loadArmed and sourceReady link startIrLoad, the close of the source file and
 * analyzeIr, so that those steps in that order fill a slot. In the other direction startFilePush
 * prepares a push, which the computer's acknowledgements and results then drive chunk by chunk.
 */
#include "simulator/SimulatedPedal.h"

#include "device/commands/PedalNames.h"
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"
#include "simulator/WavValidation.h"

#include <algorithm>
#include <numeric>

namespace
{
// Status bytes of the general status reply.
constexpr uint8_t statusOk = 0;
constexpr uint8_t statusIllegalDataSize = 7;
constexpr uint8_t statusCommunicationsError = 9;
constexpr uint8_t statusIllegalNumber = 10;
constexpr uint8_t statusInvalidIrData = 14;
constexpr uint8_t statusIrTooLarge = 15;

// File-system results.
constexpr int32_t fsOk = 0;
constexpr int32_t fsStatus = -1;
constexpr int32_t fsParameter = -2;
constexpr int32_t fsDiskFull = -4;
constexpr int32_t fsNotFound = -6;
constexpr int32_t fsCrc = -100;
constexpr int32_t fsTooLarge = -101;

constexpr uint8_t openEcho = 0x20;
constexpr uint8_t writeEcho = 0x23;
constexpr std::size_t fileNameLength = 13;
constexpr std::size_t pushedNameLength = 12;
constexpr std::size_t commandBytes = 5; // 52 00 6E group function
constexpr std::size_t numberBytes = 5;  // a 32-bit number in 7-bit bytes
constexpr uint32_t acknowledgeFieldCount = 4;
constexpr std::size_t analyzePayload = 2 + irNameLength;
// One mode byte, nine further bytes and the name make 23, so a complete open request has 28 bytes
// between F0 and F7.
constexpr std::size_t openPayload = 1 + 9 + fileNameLength;

const std::vector<uint8_t> header { 0x52, 0x00, 0x6E };

std::vector<uint8_t> withHeader(std::initializer_list<uint8_t> tail)
{
    auto bytes = header;
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Takes the bytes without F0 and F7; createSysExMessage adds both.
juce::MidiMessage sysEx(const std::vector<uint8_t>& bytes)
{
    return juce::MidiMessage::createSysExMessage(bytes.data(), static_cast<int>(bytes.size()));
}

juce::MidiMessage status(uint8_t code)
{
    return sysEx(withHeader({ 0x00, code }));
}

juce::MidiMessage fsResult(int32_t code)
{
    // A negative code travels as its two's complement bits, so -6 is sent as 0xFFFFFFFA;
    // pushResult turns such a number back with the reverse cast.
    auto bytes = withHeader({ 0x60, 0x03 });
    appendUINT32_L7(bytes, static_cast<uint32_t>(code));
    return sysEx(bytes);
}

// 60 04 echo 00 00, then the field count, a 5-byte field and a 32-bit number.
juce::MidiMessage acknowledge(uint8_t echo, const uint8_t* field, uint32_t number)
{
    // The field arrives already encoded as numberBytes 7-bit bytes, so that a file handle and a
    // count of written bytes can take the same path.
    auto bytes = withHeader({ 0x60, 0x04, echo, 0x00, 0x00 });
    appendUINT16_L7(bytes, acknowledgeFieldCount);
    bytes.insert(bytes.end(), field, field + numberBytes);
    appendUINT32_L7(bytes, number);
    return sysEx(bytes);
}

// A fixed-length text field as the reader takes it: up to the first zero byte.
std::string textField(const uint8_t* at, std::size_t length)
{
    // Without a zero byte the search ends at the field's end, so a name may fill the whole field
    // and needs no terminator.
    const auto* end = std::find(at, at + length, uint8_t { 0 });
    return { at, end };
}

// The text must not be longer than length: the subtraction is unsigned and would wrap to a huge
// padding count. Callers pass names already cut or fitted to the field.
void appendPadded(std::vector<uint8_t>& out, const std::string& text, std::size_t length)
{
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), length - text.size(), 0x00);
}
} // namespace

std::vector<SimulatedPedal::Request> SimulatedPedal::makeRequests()
{
    auto fileName = withHeader({ 0x60, 0x24 });
    fileName.insert(fileName.end(), fileNameLength, SysExMessage::placeholderByte);

    const uint8_t x = SysExMessage::placeholderByte;
    // The handlers read parameters at fixed offsets, so each shape must hold a placeholder for
    // every byte its handler reads unchecked. The shapes built with true belong to requests of
    // varying length; analyzeIr, open and write therefore test the size themselves.
    return {
        { "Identity", SysExMessage({ 0x7E, x, 0x06, 0x01 }), &SimulatedPedal::identity },
        { "Enter Async mode", SysExMessage(withHeader({ 0x52 })), &SimulatedPedal::enterAsync },
        { "Enter Sync mode", SysExMessage(withHeader({ 0x50 })), &SimulatedPedal::enterSync },
        { "Exit Async mode", SysExMessage(withHeader({ 0x53 })), &SimulatedPedal::exitAsync },
        { "Exit Sync mode", SysExMessage(withHeader({ 0x51 })), &SimulatedPedal::exitSync },
        { "Songlist Name Request", SysExMessage(withHeader({ 0x64, 0x18, x, x, x, x })), &SimulatedPedal::songList },
        { "IR Info Request", SysExMessage(withHeader({ 0x64, 0x1A })), &SimulatedPedal::irInfo },
        { "AdvancedIR Info Request", SysExMessage(withHeader({ 0x64, 0x42 })), &SimulatedPedal::advancedIrInfo },
        { "App Screen Change", SysExMessage(withHeader({ 0x64, 0x22, x })), &SimulatedPedal::appScreenChange },
        { "Start IR Load", SysExMessage(withHeader({ 0x64, 0x21 })), &SimulatedPedal::startIrLoad },
        { "Analyze IR", SysExMessage(withHeader({ 0x64, 0x27 }), true), &SimulatedPedal::analyzeIr },
        { "IR Delete", SysExMessage(withHeader({ 0x64, 0x4A, x, x })), &SimulatedPedal::irDelete },
        { "HW Powerdown Done", SysExMessage(withHeader({ 0x64, 0x2D })), &SimulatedPedal::powerdownDone },
        { "FFS Unlink", SysExMessage(fileName), &SimulatedPedal::unlink },
        { "FFS Flush", SysExMessage(withHeader({ 0x60, 0x09 })), &SimulatedPedal::flush },
        { "FFS open", SysExMessage(withHeader({ 0x60, 0x20 }), true), &SimulatedPedal::open },
        { "FFS continue", SysExMessage(withHeader({ 0x60, 0x05, 0x00 })), &SimulatedPedal::proceed },
        { "FFS write", SysExMessage(withHeader({ 0x60, 0x23 }), true), &SimulatedPedal::write },
        { "FFS close", SysExMessage(withHeader({ 0x60, 0x21, x, x, x, x, x })), &SimulatedPedal::close },
        { "FFS acknowledge", SysExMessage(withHeader({ 0x60, 0x04, x }), true), &SimulatedPedal::pushAcknowledged },
        { "FFS result", SysExMessage(withHeader({ 0x60, 0x03, x, x, x, x, x })), &SimulatedPedal::pushResult },
        { "Updater Done", SysExMessage(withHeader({ 0x64, 0x2F })), &SimulatedPedal::countOnly },
    };
}

// Debug builds assert on bad counts, release builds clamp them: 600 slots become 512. firstUser is
// clamped against the resulting size, and a value equal to it means there are no user slots.
SimulatedPedal::SimulatedPedal(int slotCount, int firstUser)
{
    jassert(slotCount >= 0 && slotCount <= maxSlots && firstUser >= 0 && firstUser <= slotCount);
    slots.resize(static_cast<std::size_t>(std::clamp(slotCount, 0, maxSlots)));
    firstUserSlot = std::clamp(firstUser, 0, static_cast<int>(slots.size()));
}

std::vector<juce::MidiMessage> SimulatedPedal::receive(const juce::MidiMessage& message)
{
    Replies replies;
    // Leaving before the counters means that messages sent to a powered-down pedal do not show up
    // in the totals or the recent names.
    if (poweredDown)
        return replies;

    ++received;
    for (auto& request : requests)
    {
        // The handler gets its parameters from the matched shape's bytes, not from the message, so
        // it has to run before the same shape is matched again.
        if (request.shape.matches(message))
        {
            noteReceived(request.name);
            (this->*request.handler)(request.shape, replies);
            return replies;
        }
    }
    noteReceived("unrecognised");
    return replies;
}

void SimulatedPedal::noteReceived(const std::string& name)
{
    // The count per name keeps growing, while the list of recent names drops its oldest entry once
    // it passes maxRecentNames.
    ++receivedByName[name];
    recentNames.push_back(name);
    if (recentNames.size() > maxRecentNames)
        recentNames.pop_front();
}

int SimulatedPedal::timesReceived(const std::string& name) const
{
    const auto found = receivedByName.find(name);
    return found == receivedByName.end() ? 0 : found->second;
}

juce::MidiMessage SimulatedPedal::reconnectHwMessage() const
{
    return sysEx(withHeader({ 0x64, 0x2A }));
}

juce::MidiMessage SimulatedPedal::powerdownListenerMessage()
{
    powerdownAnnounced = true;
    return sysEx(withHeader({ 0x64, 0x2C }));
}

juce::MidiMessage SimulatedPedal::slotTableMessage() const
{
    return slotTable(0x43, 16);
}

// The size is written before the data is moved into the push, as the vector must not be read
// afterwards. The new Push starts with nothing sent and waits for the computer's open
// acknowledgement.
juce::MidiMessage SimulatedPedal::startFilePush(const std::string& name, std::vector<uint8_t> data)
{
    auto bytes = withHeader({ 0x60, 0x20, 0x00, 0x00 });
    appendUINT32_L7(bytes, static_cast<uint32_t>(data.size()));
    appendUINT32_L7(bytes, 0);
    appendPadded(bytes, name.substr(0, pushedNameLength), pushedNameLength);
    push = Push { std::move(data) };
    return sysEx(bytes);
}

// transferFaulted needs no reset here: open clears it, and close reads it only while a file is
// open. With pendingResult gone, a continue straight after power-on gets fsStatus.
void SimulatedPedal::powerOn()
{
    poweredDown = false;
    powerdownAnnounced = false;
    asyncMode = false;
    syncMode = false;
    appScreen = 0;
    openFile.reset();
    pendingResult.reset();
    loadArmed = false;
    sourceReady = false;
}

// The identity reply has room for exactly four firmware characters, so longer text is cut and
// shorter text is filled with blanks: "1.1" becomes "1.1 ".
void SimulatedPedal::setIdentity(const std::array<uint8_t, 4>& id, const std::string& firmwareText)
{
    jassert(firmwareText.size() == 4);
    deviceId = id;
    firmware = firmwareText.substr(0, 4);
    firmware.resize(4, ' ');
}

void SimulatedPedal::setSlot(int slot, const std::string& name, std::vector<uint8_t> wav)
{
    jassert(slot >= 0 && slot < getSlotCount() && name.size() <= irNameLength);
    jassert(std::all_of(name.begin(), name.end(), [](char c) { return isIRNameCharacter(static_cast<uint8_t>(c)); }));
    // Where the assertions are compiled out, at() still throws std::out_of_range for a bad slot; a
    // negative one turns into a huge index through the cast.
    auto& target = slots.at(static_cast<std::size_t>(slot));
    target.name = name.substr(0, irNameLength);
    // An empty name stays empty because that is what marks a slot as free; padding it would make
    // the slot look occupied in the table.
    if (!target.name.empty())
        target.name.resize(irNameLength, ' ');
    target.wav = std::move(wav);
}

std::size_t SimulatedPedal::getStorageUsed() const
{
    // The start value is a std::size_t so that the sum is not formed in int. The WAV copies held
    // by slots do not count towards storage.
    return std::accumulate(files.begin(), files.end(), std::size_t { 0 },
                           [](std::size_t sum, const auto& file) { return sum + file.second.size(); });
}

bool SimulatedPedal::isValidFileName(const std::string& name)
{
    static const std::string forbidden = "/\\:*?\"<>|";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        // The lower bound shuts out blanks and control characters. Bytes from 0x80 up fail as
        // well, on the lower bound where char is signed and on the upper one where it is not. The
        // length limit comes from the fixed field the callers read.
        return c > 0x20 && c < 0x7F && forbidden.find(c) == std::string::npos;
    });
}

bool SimulatedPedal::isUserSlot(int slot, int slotCount, int firstUser)
{
    // The upper bound is needed because a slot number from a message has 14 bits and can reach
    // 16383, far past the end of slots.
    return slot >= firstUser && slot < slotCount;
}

void SimulatedPedal::identity(const SysExMessage&, Replies& out)
{
    std::vector<uint8_t> bytes { 0x7E, 0x00, 0x06, 0x02, 0x52 };
    bytes.insert(bytes.end(), deviceId.begin(), deviceId.end());
    bytes.insert(bytes.end(), firmware.begin(), firmware.end());
    out.push_back(sysEx(bytes));
}

void SimulatedPedal::enterAsync(const SysExMessage&, Replies& out)
{
    // The mode is just recorded for isAsyncMode; no handler consults it. It is independent of
    // syncMode, so both can be on at once.
    asyncMode = true;
    out.push_back(status(statusOk));
}

void SimulatedPedal::enterSync(const SysExMessage&, Replies& out)
{
    syncMode = true;
    out.push_back(status(statusOk));
}

void SimulatedPedal::exitAsync(const SysExMessage&, Replies& out)
{
    asyncMode = false;
    out.push_back(status(statusOk));
}

void SimulatedPedal::exitSync(const SysExMessage&, Replies& out)
{
    syncMode = false;
    out.push_back(status(statusOk));
}

void SimulatedPedal::songList(const SysExMessage& request, Replies& out)
{
    const auto first = decodeUINT16_L7(request.bytes.data() + commandBytes);
    const auto last = decodeUINT16_L7(request.bytes.data() + commandBytes + 2);
    // Both ends are included: 3 to 5 gives three names, hence 48 zero bytes. The test for first
    // above last keeps the subtraction from going below zero.
    const auto names = first > last ? 0u : last - first + 1;

    auto bytes = withHeader({ 0x64, 0x19, 0x00 });
    appendUINT16_L7(bytes, first);
    appendUINT16_L7(bytes, last);
    bytes.push_back(static_cast<uint8_t>(songNameLength));
    bytes.insert(bytes.end(), names * songNameLength, 0x00); // no song is named
    out.push_back(sysEx(bytes));
}

juce::MidiMessage SimulatedPedal::slotTable(uint8_t replyByte, int groupWords) const
{
    auto bytes = withHeader({ 0x64, replyByte, 0x00 });
    appendUINT16_L7(bytes, static_cast<uint32_t>(slots.size()));
    appendUINT16_L7(bytes, static_cast<uint32_t>(firstUserSlot));

    for (int group = 0; group < groupWords; ++group)
    {
        uint32_t word = 0;
        for (int bit = 0; bit < 32; ++bit)
        {
            // Slot 37 is bit 5 of group 1. The words may cover more slots than exist, so the size
            // is tested before the slot is read: with 100 slots, bits from 4 of group 3 onwards
            // stay zero.
            const auto slot = static_cast<std::size_t>(group * 32 + bit);
            if (slot < slots.size() && !slots[slot].name.empty())
                word |= 1u << bit;
        }
        appendUINT32_L7(bytes, word);
    }

    for (const auto& slot : slots)
        appendPadded(bytes, slot.name, irNameLength);
    return sysEx(bytes);
}

void SimulatedPedal::irInfo(const SysExMessage&, Replies& out)
{
    // Seven words hold occupancy bits for slots 0 to 223, whereas the list of names that follows
    // still runs over all slots.
    out.push_back(slotTable(0x1B, 7));
}

void SimulatedPedal::advancedIrInfo(const SysExMessage&, Replies& out)
{
    out.push_back(slotTableMessage());
}

void SimulatedPedal::appScreenChange(const SysExMessage& request, Replies& out)
{
    appScreen = request.bytes[commandBytes];
    out.push_back(status(statusOk));
}

void SimulatedPedal::startIrLoad(const SysExMessage&, Replies& out)
{
    loadArmed = true;
    // Forgetting an earlier transfer means that the source file has to be written again after this
    // request before a load can happen.
    sourceReady = false;
    out.push_back(status(statusOk));
}

void SimulatedPedal::analyzeIr(const SysExMessage& request, Replies& out)
{
    // The decision is taken and both flags are cleared before anything is checked, so even a
    // refused request uses up the armed load, and a repeated one would only rename.
    const bool load = loadArmed && sourceReady;
    loadArmed = false;
    sourceReady = false;

    if (request.bytes.size() != commandBytes + analyzePayload)
    {
        out.push_back(status(statusIllegalDataSize));
        return;
    }

    const auto* payload = request.bytes.data() + commandBytes;
    const auto slot = static_cast<int>(decodeUINT16_L7(payload));
    const std::string name(payload + 2, payload + analyzePayload);

    uint8_t code = statusOk;
    bool changed = false;
    // The slot is judged before the name, so a request with both wrong gets statusIllegalNumber.
    // loadSource and rename rely on this test when they index slots unchecked.
    if (!isUserSlot(slot, getSlotCount(), firstUserSlot))
        code = statusIllegalNumber;
    else if (!std::all_of(name.begin(), name.end(), [](char c) { return isIRNameCharacter(static_cast<uint8_t>(c)); }))
        code = statusCommunicationsError;
    else
        code = load ? loadSource(slot, name, changed) : rename(slot, name, changed);

    out.push_back(status(code));
    if (changed)
        out.push_back(slotTableMessage());
}

uint8_t SimulatedPedal::loadSource(int slot, const std::string& name, bool& changed)
{
    const auto source = files.find(PedalFacts::irSourceFileName);
    // The file can be missing although sourceReady was set, since unlink may remove it once it has
    // been closed.
    if (source == files.end())
        return statusInvalidIrData;

    const auto check = checkImpulseResponseWav(source->second.data(), source->second.size());
    if (check.verdict == WavVerdict::tooLarge)
        return statusIrTooLarge;
    if (check.verdict != WavVerdict::usable)
        return statusInvalidIrData;

    auto& target = slots[static_cast<std::size_t>(slot)];
    target.name = name;
    // The slot takes a copy, so deleting or rewriting the source file later does not alter the
    // loaded IR. The slot is not touched until the checks above have passed.
    target.wav = source->second;
    changed = true;
    return statusOk;
}

uint8_t SimulatedPedal::rename(int slot, const std::string& name, bool& changed)
{
    auto& target = slots[static_cast<std::size_t>(slot)];
    if (target.name.empty())
        return statusInvalidIrData; // nothing in the slot to name
    // The comparison has to come before the assignment. Renaming to the same name succeeds but
    // sends no slot table; the slot's WAV data is left alone.
    changed = target.name != name;
    target.name = name;
    return statusOk;
}

void SimulatedPedal::irDelete(const SysExMessage& request, Replies& out)
{
    const auto slot = static_cast<int>(decodeUINT16_L7(request.bytes.data() + commandBytes));
    if (!isUserSlot(slot, getSlotCount(), firstUserSlot))
    {
        out.push_back(status(statusIllegalNumber));
        return;
    }

    auto& target = slots[static_cast<std::size_t>(slot)];
    // Occupancy is noted before the slot is cleared, otherwise deleting an IR would never be
    // followed by the slot table.
    const bool changed = !target.name.empty();
    target = Slot {};
    out.push_back(status(statusOk));
    if (changed)
        out.push_back(slotTableMessage());
}

void SimulatedPedal::powerdownDone(const SysExMessage&, Replies&)
{
    // Without an earlier announcement the message is counted but changes nothing; either way it
    // gets no reply.
    if (powerdownAnnounced)
        poweredDown = true;
}

void SimulatedPedal::unlink(const SysExMessage& request, Replies& out)
{
    const auto name = textField(request.bytes.data() + commandBytes, fileNameLength);
    int32_t code = fsOk;
    if (!isValidFileName(name))
        code = fsParameter;
    else if (openFile && openFile->name == name)
        code = fsStatus;
    else if (files.erase(name) == 0)
        code = fsNotFound;
    out.push_back(fsResult(code));
}

void SimulatedPedal::flush(const SysExMessage&, Replies& out)
{
    ++flushCount;
    out.push_back(sysEx(withHeader({ 0x60, 0x05, 0x00 })));
}

void SimulatedPedal::open(const SysExMessage& request, Replies& out)
{
    const std::array<uint8_t, numberBytes> noHandle {};
    const auto& bytes = request.bytes;
    // The size is tested first, so the mode byte and the name are read only when they exist. A
    // malformed request leaves the name empty, which isValidFileName refuses, so it shares the
    // path for bad names.
    const bool wellFormed = bytes.size() == commandBytes + openPayload && bytes[commandBytes] == 0x01;
    const auto name = wellFormed ? textField(bytes.data() + commandBytes + 10, fileNameLength) : std::string();

    if (!isValidFileName(name))
    {
        // The acknowledgement carries no error, so the refusal waits here for the continue. A file
        // that was already open stays open with its handle.
        pendingResult = fsParameter;
        out.push_back(acknowledge(openEcho, noHandle.data(), 0));
        return;
    }

    OpenFile opened;
    std::vector<uint8_t> handleBytes;
    // A fresh number for each open lets isOpenHandle turn down writes and closes that still use
    // the handle of an abandoned transfer.
    appendUINT32_L7(handleBytes, nextHandle++);
    std::copy(handleBytes.begin(), handleBytes.end(), opened.handle.begin());
    opened.name = name;

    openFile = opened;
    transferFaulted = false;
    // The contents are about to be emptied, so an earlier finished transfer of the source no
    // longer counts.
    if (name == PedalFacts::irSourceFileName)
        sourceReady = false;
    // The index operator creates a missing file. Emptying an existing one also gives its bytes
    // back to the storage limit.
    files[name].clear();
    pendingResult = fsOk;
    out.push_back(acknowledge(openEcho, opened.handle.data(), 0));
}

void SimulatedPedal::proceed(const SysExMessage&, Replies& out)
{
    // A result can be fetched once: a second continue without a new step in between gets fsStatus.
    out.push_back(fsResult(pendingResult.value_or(fsStatus)));
    pendingResult.reset();
}

bool SimulatedPedal::isOpenHandle(const uint8_t* handle) const
{
    // The caller must provide five readable bytes; writeChunk checks the size first, and the close
    // shape has five placeholders.
    return openFile && std::equal(openFile->handle.begin(), openFile->handle.end(), handle);
}

void SimulatedPedal::write(const SysExMessage& request, Replies& out)
{
    uint32_t written = 0;
    const auto code = writeChunk(request.bytes.data() + commandBytes, request.bytes.size() - commandBytes, written);
    // The fault sticks until the next open, so a good chunk sent after a refused one does not make
    // the transfer usable for a load again. The acknowledgement still goes out, with a count of
    // zero.
    if (code != fsOk)
        transferFaulted = true;
    pendingResult = code;

    std::vector<uint8_t> count;
    appendUINT32_L7(count, written);
    out.push_back(acknowledge(writeEcho, count.data(), 0));
}

int32_t SimulatedPedal::writeChunk(const uint8_t* fields, std::size_t size, uint32_t& written)
{
    // Handle, length and check value take 15 bytes, and anything shorter is refused before one of
    // them is read. Whatever lies beyond those 15 is packed data.
    if (size < 3 * numberBytes || !isOpenHandle(fields))
        return fsParameter;

    const auto length = decodeUINT32_L7(fields + numberBytes);
    if (length > maxChunkLength)
        return fsTooLarge;

    const auto packedLength = size - 3 * numberBytes;
    if (packedLength != packedSize(length))
        return fsParameter;

    std::vector<uint8_t> chunk;
    unpack7(fields + 2 * numberBytes, packedLength, chunk);
    if (crc32WithoutFinalInversion(chunk.data(), chunk.size())
        != decodeUINT32_L7(fields + 2 * numberBytes + packedLength))
        return fsCrc;
    // Reaching the limit exactly is allowed: with 1048000 bytes used of 1048576, a chunk of 576
    // fits and one of 577 is refused.
    if (getStorageUsed() + chunk.size() > storageLimit)
        return fsDiskFull;

    auto& file = files[openFile->name];
    // Chunks carry no offset, so they are appended in order of arrival. written is set only on
    // this path and stays zero after a refusal.
    file.insert(file.end(), chunk.begin(), chunk.end());
    written = length;
    return fsOk;
}

void SimulatedPedal::close(const SysExMessage& request, Replies& out)
{
    // A wrong handle leaves the open file and any pending result as they were.
    if (!isOpenHandle(request.bytes.data() + commandBytes))
    {
        out.push_back(fsResult(fsParameter));
        return;
    }

    // Both flags change only for the source file while a load is armed. This must run before
    // openFile is reset, as it reads the name.
    if (openFile->name == PedalFacts::irSourceFileName && loadArmed)
    {
        sourceReady = !transferFaulted;
        loadArmed = !transferFaulted;
    }
    openFile.reset();
    pendingResult.reset();
    out.push_back(fsResult(fsOk));
}

void SimulatedPedal::pushAcknowledged(const SysExMessage& request, Replies& out)
{
    using Awaiting = Push::Awaiting;
    const auto echo = request.bytes[commandBytes];
    // An acknowledgement with no push running, or with the echo of the wrong step, is dropped
    // without a reply and the push keeps waiting.
    if (!push
        || !((push->awaiting == Awaiting::openAcknowledge && echo == openEcho)
             || (push->awaiting == Awaiting::writeAcknowledge && echo == writeEcho)))
        return;
    push->awaiting = Awaiting::result;
    out.push_back(sysEx(withHeader({ 0x60, 0x05, 0x00 })));
}

void SimulatedPedal::pushResult(const SysExMessage& request, Replies& out)
{
    using Awaiting = Push::Awaiting;
    if (!push)
        return;
    const auto code = static_cast<int32_t>(decodeUINT32_L7(request.bytes.data() + commandBytes));
    // This is tested first because whatever the computer answers to the close, even an error, ends
    // the push and is recorded.
    if (push->awaiting == Awaiting::closeResult)
    {
        pushResults.push_back(code);
        push.reset();
        return;
    }
    if (push->awaiting != Awaiting::result)
        return;

    // For 1000 bytes the first good result sends 760 from offset 0, the second sends 240 from
    // offset 760, and the third finds everything sent and closes. Empty data closes on the first
    // result.
    if (code != fsOk || push->sent >= push->data.size())
    {
        push->awaiting = Awaiting::closeResult;
        out.push_back(sysEx(withHeader({ 0x60, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00 })));
        return;
    }

    const auto length = std::min(maxChunkLength, push->data.size() - push->sent);
    auto bytes = withHeader({ 0x60, 0x23 });
    appendUINT32_L7(bytes, static_cast<uint32_t>(push->sent));
    appendUINT32_L7(bytes, static_cast<uint32_t>(length));
    pack7(push->data.data() + push->sent, length, bytes);
    // sent moves on only after the offset and the packed bytes have been taken from its old value.
    push->sent += length;
    push->awaiting = Awaiting::writeAcknowledge;
    out.push_back(sysEx(bytes));
}
