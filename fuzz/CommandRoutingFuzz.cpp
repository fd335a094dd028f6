#include "device/commands/Catalogue.h"
#include "device/commands/CommandManager.h"
#include "support/FuzzMessages.h"

// Messages from the pedal routed by the command manager with nothing running: every listener
// command of the catalogue is offered each one. The handlers only say they took it; what the
// device model's handlers read is fuzzed by DeviceRepliesFuzz.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static auto* manager = [] {
        auto* created = new CommandManager();
        const Command::Handler accept = [](Command&, bool) { return true; };
        registerCatalogue(*created, { accept, accept, accept, accept, accept });
        return created;
    }();

    for (const auto& message : splitIntoMessages(data, size))
        manager->handleIncomingMidiMessage(nullptr, message);
    manager->clearErrors();
    for (auto* listener : manager->getListenerCommands())
        listener->clearErrors();
    return 0;
}
