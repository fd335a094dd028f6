/*
 * Keeps the command manager in a function-local static pointer, so it is made on demand, can be
 * deleted explicitly and is made afresh if asked for again.
 */
#include "app/AppCommands.h"

namespace
{
std::unique_ptr<juce::ApplicationCommandManager>& commandManagerHolder()
{
    static std::unique_ptr<juce::ApplicationCommandManager> manager;
    return manager;
}
} // namespace

juce::ApplicationCommandManager& getCommandManager()
{
    auto& manager = commandManagerHolder();
    if (manager == nullptr)
        manager = std::make_unique<juce::ApplicationCommandManager>();
    return *manager;
}

void deleteCommandManager()
{
    commandManagerHolder().reset();
}
