/*
 * Cuts typed or pasted text down to what a pedal name can take.
 */
#include "ir/PedalNameInputFilter.h"

#include "device/commands/PedalNames.h"

juce::String PedalNameInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const auto kept =
        juce::String::fromUTF8(foldAccents(newInput.toStdString()).c_str()).retainCharacters(irNameCharacters);
    // A selection is replaced: 18 characters with 3 selected leave room for 5.
    const int staying = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    return kept.substring(0, juce::jmax(0, static_cast<int>(irNameLength) - staying));
}
