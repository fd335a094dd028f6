#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps only the allowed characters of typed or pasted text and limits the editor's length.
class FLCharacterRestrictionFilter : public juce::TextEditor::InputFilter
{
public:
    // Empty allowed characters allow all; a maximum length of 0 or less means no limit.
    FLCharacterRestrictionFilter(const juce::String& allowedCharacters, int maximumLength);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::String allowedCharacters;
    int maximumLength;
};
