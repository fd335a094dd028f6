#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application commands of the main window.
namespace AppCommands
{
enum : juce::CommandID
{
    showVersion = 0x2100,
    showPreferences = 0x2101,
    saveSlotSet = 0x2102,
    loadSlotSet = 0x2103,
    quit = juce::StandardApplicationCommandIDs::quit
};
} // namespace AppCommands

// The one command manager of the main window, created on first use.
juce::ApplicationCommandManager& getCommandManager();
// Deletes it (with the main window); a later call of getCommandManager makes a new one.
void deleteCommandManager();
