/*
 * Keeps the chosen port name in the user settings and gives the pedal's MIDI manager the names to
 * look for. The name is trimmed, so blanks alone count as no choice.
 */
#include "app/MidiPortChoice.h"

#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "device/transport/PedalPortNames.h"
#include "foundation/AppSettings.h"

juce::String getChosenMidiPort()
{
    return getAppProperties().getUserSettings()->getValue(SettingKeys::midiPortName).trim();
}

void lookForChosenMidiPort(Pedal& pedal)
{
    pedal.getMidiManager().setPortNames(
        withChosenPort(juce::StringArray(PedalFacts::usualPortName), getChosenMidiPort()));
}

void chooseMidiPort(Pedal& pedal, const juce::String& portName)
{
    // Saved first, because lookForChosenMidiPort() reads the name back from the settings.
    getAppProperties().getUserSettings()->setValue(SettingKeys::midiPortName, portName.trim());
    lookForChosenMidiPort(pedal);
}
