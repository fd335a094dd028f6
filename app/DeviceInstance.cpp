#include "device/model/FL.h"
#include "device/transport/TracingPorts.h"
#include "simulator/SimulatedPedalSwitch.h"

// The application's one device model, on the ports it chooses: the system's MIDI ports or, when
// asked for, the simulated pedal; its traffic is logged when CABVAULT_TRACE names a file.
FL& FL::getInstance()
{
    static FL instance(traceIfAsked(getMidiPortProvider()));
    return instance;
}
