#pragma once

#include <cstddef>
#include <cstdint>

// What the program knows about the VT-60CX+ before it asks: every layer that talks to the pedal,
// stands in for it or prepares files for it reads these from here.
namespace PedalFacts
{
// The name of its USB-MIDI ports as Windows gives them; other systems may name them otherwise.
inline constexpr const char* usualPortName = "KORO VT Plus Series";

// The identity it answers with: the VT-60CX+ among the models of its series.
inline constexpr uint32_t identity = 0x6E002800;

// The longest WAV file it takes as an IR.
inline constexpr std::size_t maxIRFileBytes = 81920;

// The file an IR is written to before the pedal loads it into a slot.
inline constexpr const char* irSourceFileName = "SOURCE.WAV";

// Its slots below this one hold the factory IRs, until its slot table tells otherwise.
inline constexpr int usualFirstUserSlot = 50;
} // namespace PedalFacts
