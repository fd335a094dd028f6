#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// `text` (a translated message) with %1, %2... replaced by the values in order, in one pass, so
// a value that itself holds "%2" (a file name) is never filled in again.
juce::String fillIn(const juce::String& text, std::initializer_list<juce::String> values);
