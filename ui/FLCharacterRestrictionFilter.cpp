/*
 * Drops disallowed characters first, then cuts to the room left, so dropped ones use up none of
 * the limit.
 */
#include "ui/FLCharacterRestrictionFilter.h"

FLCharacterRestrictionFilter::FLCharacterRestrictionFilter(const juce::String& allowed, int maxLength)
    : allowedCharacters(allowed), maximumLength(maxLength)
{}

juce::String FLCharacterRestrictionFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    auto text = allowedCharacters.isEmpty() ? newInput : newInput.retainCharacters(allowedCharacters);

    if (maximumLength > 0)
    {
        // Selected text is about to be replaced, so it frees room: limit 10, 8 held, 3 selected
        // leaves 10 - 5 = 5.
        const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        text = text.substring(0, juce::jmax(0, maximumLength - kept));
    }
    return text;
}
