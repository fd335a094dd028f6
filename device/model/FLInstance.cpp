#include "device/model/FL.h"
#include "simulator/SimulatedPedalSwitch.h"

// The one device model of the program, on the real MIDI ports or, when asked for, the simulated
// pedal.
FL& FL::getInstance()
{
    static FL instance(getMidiPortProvider());
    return instance;
}
