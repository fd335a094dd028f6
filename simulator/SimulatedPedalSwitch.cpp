#include "simulator/SimulatedPedalSwitch.h"

#include "device/transport/JuceMidiPorts.h"
#include "simulator/SimulatedPedalPorts.h"

bool isSimulatedPedalSelected()
{
    static const bool selected = juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL", {}) == "1";
    return selected;
}

MidiPortProvider& getMidiPortProvider()
{
    if (isSimulatedPedalSelected())
    {
        static SimulatedPedalPorts simulated(makeDemoPedal());
        return simulated;
    }
    static JuceMidiPortProvider system;
    return system;
}

SimulatedPedal makeDemoPedal()
{
    SimulatedPedal pedal(100, 50);
    for (int slot = 0; slot < 50; ++slot)
        pedal.setSlot(slot, "Factory Cab " + juce::String(slot + 1).paddedLeft('0', 2).toStdString());

    const char* userIrs[] = { "Studio 4x12", "Open Back 2x12", "Small Combo 1x12", "Bass 8x10" };
    int slot = 50;
    for (const auto* name : userIrs)
        pedal.setSlot(slot++, name);
    pedal.setSlot(60, "Room Mic Blend");
    return pedal;
}
