#pragma once

#include <juce_core/juce_core.h>

// Text as a reader sees it, the same on every system: what case a letter has, which marks it
// carries and how it is encoded (composed or decomposed, as packs made on a Mac have it, or in
// full width) do not change it.

// The form two texts are compared in by a search: "Ärger", "ärger", "A" followed by a combining
// diaeresis and "arger" all give "arger".
juce::String searchKey(const juce::String& text);

// `text` in composed form with the marks taken off its letters ("Ștefan" gives "Stefan", the
// ligature "ﬁ" gives "fi"); letters that are letters of their own (ß, Ø, Æ) stay as they are.
juce::String withoutMarks(const juce::String& text);
