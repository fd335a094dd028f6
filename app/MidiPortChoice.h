#pragma once

#include <juce_core/juce_core.h>

class Pedal;

// The port the user chose for the pedal, for systems that do not name its ports as Windows does
// (Linux and macOS name USB MIDI ports after the device's own strings). The usual name is
// always tried first; the chosen one only when no port has it.

juce::String getChosenMidiPort();

// Has `pedal` look for its ports under the usual name, then under the chosen port.
void lookForChosenMidiPort(Pedal& pedal);

// Saves the choice (empty: none) and has `pedal` look for its ports under it from now on.
void chooseMidiPort(Pedal& pedal, const juce::String& portName);
