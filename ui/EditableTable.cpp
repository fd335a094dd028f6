/*
 * Provides neutral defaults: without overrides, cells show no text and edits are dropped.
 */
#include "ui/EditableTable.h"

EditableTable::EditableTable(const juce::String& componentName, juce::TableListBoxModel* model)
    : juce::TableListBox(componentName, model)
{}

juce::String EditableTable::getCellText(int, int) const
{
    return {};
}

void EditableTable::setCellText(int, int, const juce::String&) {}
