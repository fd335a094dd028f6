/*
 * A JUCE table list box with access to cell text: here reading gives an empty string and writing
 * discards the text.
 */
#include "ui/FLInlineEditableTableListBox.h"

FLInlineEditableTableListBox::FLInlineEditableTableListBox(const juce::String& componentName,
                                                           juce::TableListBoxModel* model)
    : juce::TableListBox(componentName, model)
{}

juce::String FLInlineEditableTableListBox::getCellText(int, int) const
{
    return {};
}

void FLInlineEditableTableListBox::setCellText(int, int, const juce::String&) {}
