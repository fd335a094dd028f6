#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string_view>
#include <vector>

// Test notation for messages: hexadecimal bytes separated by spaces ("F0 52 00 6E 52 F7").
std::vector<uint8_t> hexBytes(std::string_view text);
juce::MidiMessage midiFromHex(std::string_view text);
std::vector<uint8_t> rawBytes(const juce::MidiMessage& message);
// The inverse of hexBytes, for readable failure messages.
std::string toHex(const std::vector<uint8_t>& bytes);
