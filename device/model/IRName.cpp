/*
 * Makes names fit the pedal's fixed width and strips that padding again.
 */
#include "device/model/IRName.h"

#include <cstring>

std::string fitName(const std::string& name)
{
    std::string fitted = name.substr(0, irNameLength);
    fitted.resize(irNameLength, ' ');
    // strchr also finds the terminating zero, so '\0' needs its own test.
    for (auto& c : fitted)
        if (c == '\0' || std::strchr(irNameCharacters, c) == nullptr)
            c = ' ';
    return fitted;
}

juce::String trimmedIRName(const std::string& name)
{
    return juce::String::fromUTF8(name.c_str()).trimEnd();
}
