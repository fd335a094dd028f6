#include "device/model/PushedFileName.h"

// The name of a file the pedal pushes ("f_open"): it must only ever become a file inside the folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cabvault-fuzz-pushed");
    const auto destination = pushedFileDestination(folder, std::string(reinterpret_cast<const char*>(data), size));
    if (destination && !destination->isAChildOf(folder))
        __builtin_trap();
    return 0;
}
