#include "device/commands/Catalogue.h"
#include "support/DeviceUnderFuzz.h"

#include <vector>

// The slot-table message as the pedal sends it unasked ("AdvancedIR Info Listener") and as the
// answer to "IR Info Request": the fuzzer gives everything after the header 52 00 6E 64 43 / 1B.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool advanced = (data[0] & 1) == 0;
    std::vector<uint8_t> body { 0x52, 0x00, 0x6E, 0x64, static_cast<uint8_t>(advanced ? 0x43 : 0x1B) };
    body.insert(body.end(), data + 1, data + size);

    auto& device = DeviceUnderFuzz::get();
    auto* command = device.model().getCommandManager().findCommand(advanced ? CommandId::advancedIrInfoListener
                                                                            : CommandId::irInfoRequest);
    device.feed(*command, { juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size())) });
    return 0;
}
