#pragma once

#include "foundation/FileNameCharacters.h"

#include <juce_core/juce_core.h>

// "filename" and "name" are read from "IRPool.db", a file on disk; these keep them from naming
// anything outside the library's folders.

// True for a plain file name: not empty, not "." or "..", with no folder separator or drive colon.
bool isPlainFileName(const juce::String& filename);

// The child of `folder` named `filename`, or an invalid file when the name is not plain.
juce::File resolvePlainChild(const juce::File& folder, const juce::String& filename);

// `name` made fit to be one file or folder name: forbiddenFileNameCharacters and control
// characters removed (others, such as , # @ ; ^, kept), leading and trailing dots and blanks
// trimmed, at most 128 characters; `fallback` when nothing is left.
juce::String cleanNameForPath(const juce::String& name, const juce::String& fallback);
