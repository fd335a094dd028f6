/*
 * Picks the MIDI ports of the process: the system's, or a simulated pedal controlled through
 * environment variables and marker files. A background thread polls for the files and passes what
 * it finds to the same ports object that the program uses. Both providers are function-local
 * statics, so only the chosen one is built, at the first request.
 */
#include "simulator/SimulatedPedalSwitch.h"

#include "device/commands/PedalFacts.h"
#include "device/transport/JuceMidiPorts.h"
#include "simulator/SimulatedPedalPorts.h"

bool isSimulatedPedalSelected()
{
    static const bool selected = juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL", {}) == "1";
    return selected;
}

namespace
{
// The simulated pedal, the cable that the file named by the environment pulls, and the file
// that makes the pedal stop answering.
class SwitchedSimulatedPedal : private juce::Thread
{
public:
    SwitchedSimulatedPedal()
        : juce::Thread("Simulated pedal cable"),
          unpluggedMarker(juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_UNPLUGGED", {})),
          silentMarker(juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_SILENT", {}))
    {
        ports.setLatency(
            juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_LATENCY_MS", "0").getIntValue());
        // Started last, when all members that run() reads are initialised.
        if (unpluggedMarker.isNotEmpty() || silentMarker.isNotEmpty())
            startThread();
    }

    // The body runs before the members are destroyed, so the polling ends while `ports` still
    // exists.
    ~SwitchedSimulatedPedal() override { stopThread(2000); }

    SimulatedPedalPorts ports { makeDemoPedal(), true,
                                juce::SystemStats::getEnvironmentVariable("CABVAULT_SIMULATED_PEDAL_PORT",
                                                                          PedalFacts::usualPortName) };

private:
    static bool markerExists(const juce::String& marker)
    {
        // A relative name is looked up in the working directory; an absolute path is taken as it
        // is.
        return marker.isNotEmpty() && juce::File::getCurrentWorkingDirectory().getChildFile(marker).exists();
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            const bool unplugged = markerExists(unpluggedMarker);
            // The two flags are opposites while the cable is right, so equal values call for a
            // change: marker present and still plugged in means unplug.
            if (unplugged == ports.isPluggedIn())
            {
                if (unplugged)
                    ports.unplug();
                else
                    ports.plug();
            }
            ports.setSilent(markerExists(silentMarker));
            wait(100);
        }
    }

    const juce::String unpluggedMarker;
    const juce::String silentMarker;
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
    // Slot 0 becomes "Factory Cab 01" and slot 49 "Factory Cab 50". The user IRs fill 50 to 53,
    // and the one in 60 leaves a gap of unnamed slots before it.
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
