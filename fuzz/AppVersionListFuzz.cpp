#include "online/AppVersionList.h"

// "AppVersion.lst" as the server (or anything in its place) sends it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    selectAppRecord(parseAppVersionRecords(text));
    return 0;
}
