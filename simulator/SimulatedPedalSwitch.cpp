#include "simulator/SimulatedPedalSwitch.h"

#include "device/transport/JuceMidiPorts.h"
#include "simulator/SimulatedPedalPorts.h"

bool isSimulatedPedalSelected()
{
    static const bool selected = juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL", {}) == "1";
    return selected;
}

namespace
{
// The simulated pedal, and the cable that the file named by the environment pulls.
class SwitchedSimulatedPedal : private juce::Thread
{
public:
    SwitchedSimulatedPedal()
        : juce::Thread("Simulated pedal cable"),
          unpluggedMarker(juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_UNPLUGGED", {}))
    {
        if (unpluggedMarker.isNotEmpty())
            startThread();
    }

    ~SwitchedSimulatedPedal() override { stopThread(2000); }

    SimulatedPedalPorts ports { makeDemoPedal(), true,
                                juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_PORT",
                                                                          SimulatedPedalPorts::portName) };

private:
    void run() override
    {
        const auto marker = juce::File::getCurrentWorkingDirectory().getChildFile(unpluggedMarker);
        while (!threadShouldExit())
        {
            const bool unplugged = marker.exists();
            if (unplugged == ports.isPluggedIn())
            {
                if (unplugged)
                    ports.unplug();
                else
                    ports.plug();
            }
            wait(100);
        }
    }

    const juce::String unpluggedMarker;
};
} // namespace

MidiPortProvider& getMidiPortProvider()
{
    if (isSimulatedPedalSelected())
    {
        static SwitchedSimulatedPedal simulated;
        return simulated.ports;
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
