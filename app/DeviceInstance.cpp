#include "device/model/Pedal.h"
#include "device/transport/TracingPorts.h"
#include "simulator/SimulatedPedalSwitch.h"

// The application's one device model, on the ports it chooses: the system's MIDI ports or, when
// asked for, the simulated pedal; its traffic is logged when CABVAULT_TRACE names a file.
Pedal& Pedal::getInstance()
{
    static Pedal instance(traceIfAsked(getMidiPortProvider()));
    return instance;
}
