#pragma once

#include "device/commands/Command.h"

#include <cstdint>

class CommandManager;

// The device model's reply handlers, bound to it. Any may be empty.
struct CommandHandlers
{
    Command::Handler onDeviceReply;
    Command::Handler onSystemReply;
    Command::Handler onFileReply;
    Command::Handler onEffectReply;
    Command::Handler onPatchReply;
};

// Registers the whole catalogue: the command list (69 commands) and the listener list (26, in
// matching order).
void registerCatalogue(CommandManager& manager, const CommandHandlers& handlers);

// Ids of the commands this program sends, and of the listener commands whose messages its
// handlers tell apart.
namespace CommandId
{
// Command list
constexpr uint64_t identity = 0x6;
constexpr uint64_t enterAsyncMode = 0x52;
constexpr uint64_t enterSyncMode = 0x50;
constexpr uint64_t exitAsyncMode = 0x53;
constexpr uint64_t exitSyncMode = 0x51;
constexpr uint64_t ffsUnlink = 0x6024;
constexpr uint64_t ffsWrite = 0x6023;
constexpr uint64_t ffsFlush = 0x6009;
constexpr uint64_t rewriteEffects = 0x6004;
constexpr uint64_t fxParamInfo = 0x6404;
constexpr uint64_t respondenceSend = 0xf00032;
constexpr uint64_t appScreenChange = 0xf00022;
constexpr uint64_t songlistNameRequest = 0xf00018;
constexpr uint64_t irInfoRequest = 0xf0001a;
constexpr uint64_t advancedIrInfoRequest = 0xf00042;
constexpr uint64_t irDelete = 0xf0004a;
constexpr uint64_t startIrLoad = 0xf00021;
constexpr uint64_t analyzeIr = 0xf00027;
constexpr uint64_t updaterDone = 0xf0642f;

// Listener list
constexpr uint64_t patchParamChangeListen = 0x6403d;
constexpr uint64_t patchParamChange2Listen = 0x26403d;
constexpr uint64_t patchChangeListen = 0x6412;
constexpr uint64_t patchSelectionListen = 0xb0c0a;
constexpr uint64_t patchDump = 0x45c;
constexpr uint64_t enterTunerListener = 0x640ba;
constexpr uint64_t leaveTunerListener = 0x640ca;
constexpr uint64_t tunerDataLsb = 0x6200;
constexpr uint64_t tunerDataMsb = 0x6300;
constexpr uint64_t respondence = 0x0;
constexpr uint64_t irInfoListener = 0xf1001a;
constexpr uint64_t advancedIrInfoListener = 0xf10043;
constexpr uint64_t preselectPatch = 0xf00030;
constexpr uint64_t enterAsyncModeListener = 0xf00034;
constexpr uint64_t exitAsyncModeListener = 0xf00035;
constexpr uint64_t scanAllEfxPrmInfoListener = 0xf00033;
constexpr uint64_t rhythmLooperInfo = 0xf0002b;
constexpr uint64_t enterTapMode = 0xf00024;
constexpr uint64_t exitTapMode = 0xf00025;
constexpr uint64_t hwPowerdownListener = 0xf0002c;
constexpr uint64_t hwPowerdownDone = 0xf0002d; // request-only, registered in the listener list
constexpr uint64_t fOpen = 0xf06020;
constexpr uint64_t reconnectHw = 0xf0002a;
constexpr uint64_t enableUiListener = 0x640f1;
constexpr uint64_t disableUiListener = 0x640e1;
constexpr uint64_t updaterDoneListener = 0x2f0642f;
} // namespace CommandId
