#pragma once

#include "audio/WavConvert.h"
#include "ir/storage/IRLibrary.h"

// "Convert..." on a library entry: the converted file becomes a new entry right after the
// original, named after it and what was done ("Cab mono 48 kHz 200 ms"), as one undoable step.
// The original entry and its file are left as they are. Message thread only, as the library.
juce::Result convertLibraryItem(IRLibrary& irLibrary, const juce::ValueTree& irNode, const ConvertOptions& options);

// What a conversion did, for the new entry's name: "mono 48 kHz 200 ms".
juce::String describeConversion(const ConvertOptions& options);
