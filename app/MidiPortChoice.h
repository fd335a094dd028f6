#pragma once

#include <juce_core/juce_core.h>

// The port the user chose for the pedal, for systems that do not name its ports as Windows does
// (Linux and macOS name USB MIDI ports after the device's own strings). The usual name is
// always tried first; the chosen one only when no port has it.

juce::String getChosenMidiPort();

// `usualNames` followed by the chosen port, when there is one.
juce::StringArray withChosenMidiPort(juce::StringArray usualNames);

// Saves the choice (empty: none) and has the device model look for the pedal under it from now on.
void chooseMidiPort(const juce::String& portName);
