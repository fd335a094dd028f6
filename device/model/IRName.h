#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// The pedal keeps every IR name as exactly 20 bytes drawn from 73 characters.
inline constexpr std::size_t irNameLength = 20;
inline constexpr const char* irNameCharacters =
    "!%&'+,-.=_ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Cut or blank-pad `name` to 20 bytes and turn every byte the pedal does not accept into a
// blank (so each byte of a multi-byte UTF-8 letter becomes one blank).
std::string fitName(const std::string& name);

// A name as the pedal keeps it, without the blanks that pad it to 20 bytes: what the user sees.
juce::String trimmedIRName(const std::string& name);
