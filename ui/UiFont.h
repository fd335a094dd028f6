#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces of the user interface follow the language in force for this run (the `language`
// setting): a face with Japanese glyphs for "ja", Latin faces otherwise.

struct DefaultTypefaceNames
{
    juce::String sansSerif;
    juce::String serif;
    juce::String monospaced;
    juce::String fallback;
};

// True when the interface language of this run is "ja".
bool isJapaneseInterface();

// The faces that stand in for JUCE's default sans-serif, serif and monospaced names, and the
// face used for characters the chosen face lacks.
DefaultTypefaceNames getDefaultTypefaceNames();

// The face of every text the program draws itself.
juce::String getUiTypefaceName();

// A font in the UI face; the height is clamped to 0.1 .. 10000.
juce::Font makeUiFont(float height, int styleFlags);
