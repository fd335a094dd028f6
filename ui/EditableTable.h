#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A table whose cells can be edited in place: a subclass supplies the cell texts and takes the
// edited ones.
class EditableTable : public juce::TableListBox
{
public:
    explicit EditableTable(const juce::String& componentName = {}, juce::TableListBoxModel* model = nullptr);

    virtual juce::String getCellText(int columnId, int row) const;
    virtual void setCellText(int columnId, int row, const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditableTable)
};
