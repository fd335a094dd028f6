#include "simulator/WavValidation.h"

// The simulated pedal's check of an uploaded "SOURCE.WAV".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    checkImpulseResponseWav(data, size);
    return 0;
}
