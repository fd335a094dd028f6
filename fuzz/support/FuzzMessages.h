#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Turns fuzzer bytes into MIDI messages as the input port delivers them. The bytes are cut at
// every 0xF7; a piece that starts with a control change or program change status (0xB0-0xCF)
// becomes that short message, any other piece the body of a SysEx message (F0 piece F7), bytes
// of any value included, so hostile content reaches the parsers unfiltered.
std::vector<juce::MidiMessage> splitIntoMessages(const uint8_t* data, std::size_t size);

// The same convention the other way round, for the seed corpora: SysEx bodies joined by 0xF7.
std::vector<uint8_t> joinMessages(const std::vector<juce::MidiMessage>& messages);
