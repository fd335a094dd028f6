#include "device/commands/Catalogue.h"
#include "device/model/Pedal.h"
#include "foundation/DiagnosticLog.h"

// The handlers of replies that tell the model about the pedal. They run on the MIDI input
// thread, so anything that sends a command goes to a worker thread: its reply arrives here.
//
// Every field is read with the bounds-checked readers: a reply too short for a field throws,
// which fails the command, and nothing past the received bytes is ever read.

namespace
{
constexpr std::size_t slotNameBytes = 20;
constexpr std::size_t effectNameBytes = 14;
constexpr int advancedGroupWords = 16;
constexpr int plainGroupWords = 7;
} // namespace

bool Pedal::onDeviceReply(Command& command, bool afterReply)
{
    if (!afterReply || command.id != CommandId::identity)
        return false;
    readIdentity(*lastReply(command));
    return true;
}

bool Pedal::onSystemReply(Command& command, bool afterReply)
{
    if (!afterReply)
        return false;
    switch (command.id)
    {
    case CommandId::advancedIrInfoRequest:
    case CommandId::advancedIrInfoListener:
        readSlotTable(*lastReply(command), advancedGroupWords);
        return true;
    case CommandId::irInfoRequest:
    case CommandId::irInfoListener:
        readSlotTable(*lastReply(command), plainGroupWords);
        return true;
    case CommandId::songlistNameRequest:
        readSongList(*lastReply(command));
        return true;
    case CommandId::fOpen:
        onFilePushAnnounced(*lastReply(command));
        return true;
    case CommandId::reconnectHw:
        onReconnectRequested();
        return true;
    case CommandId::hwPowerdownListener:
        onPowerdownAnnounced();
        return true;
    case CommandId::scanAllEfxPrmInfoListener:
        onEffectScanAnnounced();
        return true;
    default:
        return false;
    }
}

bool Pedal::onEffectReply(Command& command, bool afterReply)
{
    // The second reply template (64 06 +) describes one effect.
    if (!afterReply || command.id != CommandId::fxParamInfo || command.nextReplyIndex != 2)
        return false;
    readEffect(*lastReply(command));
    return true;
}

void Pedal::readIdentity(const SysExMessage& reply)
{
    auto pos = reply.payloadStart();
    const uint32_t deviceId = reply.getUINT32(pos);
    const std::string firmware = reply.getSTRING(pos, 4);
    data.setIdentity(deviceId, firmware);
    diagnosticLog("Firmware version: %s | Device ID: %08X", firmware.c_str(), deviceId);
    notify(&PedalListener::deviceInfoReceived);
}

void Pedal::readSlotTable(const SysExMessage& reply, int groupWords)
{
    auto pos = reply.payloadStart() + 1; // after the flag
    const auto slotCount = reply.getUINT16_L7(pos);
    const auto firstUserSlot = static_cast<int>(reply.getUINT16_L7(pos));
    for (int word = 0; word < groupWords; ++word)
        reply.getUINT32_L7(pos);

    // A reply cut short gives fewer slots, never a read past its end.
    std::vector<std::string> names;
    for (uint32_t slot = 0; slot < slotCount && pos + slotNameBytes <= reply.bytes.size(); ++slot)
        names.push_back(reply.getSTRING(pos, slotNameBytes));

    data.replaceIRSlots(firstUserSlot, std::move(names));
    notify(&PedalListener::irInfoReceived);
}

void Pedal::readSongList(const SysExMessage& reply)
{
    auto pos = reply.payloadStart() + 1; // after the flag
    const auto first = reply.getUINT16_L7(pos);
    const auto last = reply.getUINT16_L7(pos);
    uint8_t nameLength = 0;
    reply.getDATA(pos, &nameLength, 1);

    std::vector<std::string> names;
    for (auto index = first; index <= last; ++index)
        names.push_back(reply.getSTRING(pos, nameLength));
    data.setSongList(std::move(names));
}

void Pedal::readEffect(const SysExMessage& reply)
{
    auto pos = reply.payloadStart();
    data.addEffect(reply.getSTRING(pos, effectNameBytes));
}

void Pedal::onReconnectRequested()
{
    workers.start([this] {
        closeConnection(true);
        clearErrors();
        clearHold();
    });
}

void Pedal::onPowerdownAnnounced()
{
    workers.start([this] {
        CommandRequest done;
        done.id = CommandId::hwPowerdownDone;
        try
        {
            sendCommand(done);
        }
        catch (const std::exception&)
        {
            // The pedal powers down whether or not it hears back.
        }
    });
}

void Pedal::onEffectScanAnnounced()
{
    workers.start([this] {
        CommandRequest info;
        info.id = CommandId::fxParamInfo;
        try
        {
            sendCommand(info);
        }
        catch (const std::exception&)
        {
            // Already in the error list; the effect table stays as it was.
        }
    });
}
