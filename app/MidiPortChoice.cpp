#include "app/MidiPortChoice.h"

#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "device/transport/PedalPortNames.h"
#include "foundation/AppSettings.h"
#include "online/ServerConnection.h"

juce::String getChosenMidiPort()
{
    return getAppProperties().getUserSettings()->getValue(SettingKeys::midiPortName).trim();
}

juce::StringArray withChosenMidiPort(juce::StringArray usualNames)
{
    return withChosenPort(std::move(usualNames), getChosenMidiPort());
}

void chooseMidiPort(const juce::String& portName)
{
    getAppProperties().getUserSettings()->setValue(SettingKeys::midiPortName, portName.trim());
    Pedal::getInstance().getMidiManager().setPortNames(
        withChosenMidiPort(juce::StringArray(PedalFacts::usualPortName)));
}
