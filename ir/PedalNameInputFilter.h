#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a name editor for the pedal takes of the text typed or pasted: the text folded as a load
// folds it ("Größe" becomes "Grosse"), without the characters the pedal lacks, and no more than
// fits beside the text that stays within the pedal's 20 characters.
class PedalNameInputFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};
