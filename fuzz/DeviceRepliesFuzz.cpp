#include "support/DeviceUnderFuzz.h"
#include "support/FuzzMessages.h"

// Replies from the pedal reaching the device model's handlers: the first byte picks the
// catalogue command, the rest are the messages it is offered.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto& device = DeviceUnderFuzz::get();
    const auto& commands = device.parsingCommands();
    device.feed(*commands[data[0] % commands.size()], splitIntoMessages(data + 1, size - 1));
    return 0;
}
