#pragma once

#include "foundation/FileNameCharacters.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Removes the characters that a file name may not hold: \ / : * ? " < > |
class BlockCharsEditorFilter : public juce::TextEditor::InputFilter
{
public:
    static constexpr const char* blockedCharacters = forbiddenFileNameCharacters;

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};
