#pragma once

#include <juce_core/juce_core.h>

// The name fragments the pedal's ports are looked for under: `usualNames` first, then
// `chosenPort` (the user's choice where the system names the pedal otherwise) when one is given.
juce::StringArray withChosenPort(juce::StringArray usualNames, const juce::String& chosenPort);
