/*
 * Strips the blocked characters from new text before the editor inserts it.
 */
#include "ui/BlockCharsEditorFilter.h"

juce::String BlockCharsEditorFilter::filterNewText(juce::TextEditor&, const juce::String& newInput)
{
    return newInput.removeCharacters(blockedCharacters);
}
