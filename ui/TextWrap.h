#pragma once

#include <juce_graphics/juce_graphics.h>

// `text` broken into lines no wider than `width` in `font`, for texts drawn line by line. Lines
// break at line feeds, after blanks (dropped at the break), and in Japanese between any two
// characters, except before a closing mark (、。」ー and the like), which stays with the
// character before it. A word wider than the line is broken where it must be.
juce::StringArray wrapText(const juce::String& text, const juce::Font& font, float width);
