#pragma once

#include "device/transport/MidiPorts.h"
#include "simulator/SimulatedPedal.h"

// The process-wide port provider. With the environment variable CABVAULT_SIMULATED_PEDAL set
// to "1" it is a simulated pedal, plugged in from the start with the demo slot table below, its
// ports named CABVAULT_SIMULATED_PEDAL_PORT when that is set (as a system other than Windows may
// name the pedal), else as on Windows; otherwise the system's MIDI ports. Decided once, at the first call. While the
// file named by CABVAULT_SIMULATED_PEDAL_UNPLUGGED exists, the simulated pedal is unplugged (checked every 100 ms), so
// a test can pull the cable of a program running in another process; while the file named by
// CABVAULT_SIMULATED_PEDAL_SILENT exists, the pedal stops answering. CABVAULT_SIMULATED_PEDAL_LATENCY_MS
// delays every answer by that many milliseconds, as a slow USB connection would.
MidiPortProvider& getMidiPortProvider();

bool isSimulatedPedalSelected();

// 100 slots, the first user slot 50: named factory IRs in slots 0 to 49 and a few user IRs.
SimulatedPedal makeDemoPedal();
