#pragma once

// Playing IRs at one loudness, so IRs of packs made at different levels can be compared by ear.

// The loudness (see irLoudnessDb) IRs are brought to, to be heard and in the pedal: that of a
// flat response, so a matched IR plays about as loud as the dry clip itself.
inline constexpr double auditionLoudnessDb = 0.0;

// The highest a sample may reach after the gain: just under full scale, which 24-bit samples
// cannot hold exactly.
inline constexpr double ceilingDb = -0.1;

struct LevelMatch
{
    float gain = 1.0f;
    double shortfallDb = 0; // how far below the target the ceiling held it; 0 when reached
};

// The gain that brings an IR of `loudnessDb` to `targetDb`, held down where `peak` (the largest
// magnitude of the samples it applies to: the IR's, and what is played through it) would pass
// the ceiling.
LevelMatch matchLevel(double loudnessDb, double targetDb, float peak);
