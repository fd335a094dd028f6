#pragma once

#include "ui/EditableTable.h"

// A table cell that shows its owner's text and edits it in place on a double click. Single
// clicks, drags and the pointer's comings and goings reach the row, as anywhere else on it.
class EditableCell : public juce::Label
{
public:
    explicit EditableCell(EditableTable& owner);

    void setRowAndColumn(int newRow, int newColumnId);
    int getRow() const noexcept { return row; }
    int getColumnId() const noexcept { return columnId; }

    // The editor passes what is typed or pasted through `filter` (none: any text as typed), and
    // Return pads the text with blanks to `padLength` (a name as its owner keeps it).
    void setTextRules(std::unique_ptr<juce::TextEditor::InputFilter> filter, int padLength);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Asked only when the pointer rests on the cell: the table's model may look the text up.
    juce::String getTooltip() override;

protected:
    void editorShown(juce::TextEditor* editor) override;
    void textWasEdited() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void inputAttemptWhenModal() override;

private:
    juce::Component* getRowComponent() const;
    void passToRow(const juce::MouseEvent& e, void (juce::Component::*handler)(const juce::MouseEvent&));

    EditableTable* owner;
    int row = 0;
    int columnId = 0;
    std::unique_ptr<juce::TextEditor::InputFilter> inputFilter;
    int padLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditableCell)
};
