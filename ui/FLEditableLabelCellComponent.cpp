/*
 * A label used as a table cell, which reads its text from the owning table and writes edits back
 * to it. setRowAndColumn says which cell it stands for and must run before edits or mouse events
 * can reach the right row. Mouse events go on to the row component, since the label lies over it.
 */
#include "ui/FLEditableLabelCellComponent.h"

#include "ui/FLCharacterRestrictionFilter.h"

FLEditableLabelCellComponent::FLEditableLabelCellComponent(FLInlineEditableTableListBox& ownerTable)
    : owner(&ownerTable)
{
    // A double click opens the editor, a single click does not, and losing the focus keeps the
    // changes.
    setEditable(false, true, false);
    setWantsKeyboardFocus(true);
    setColour(juce::Label::textColourId, juce::Colours::black);
}

void FLEditableLabelCellComponent::setRowAndColumn(int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    setText(owner->getCellText(columnId, row), juce::dontSendNotification);
}

void FLEditableLabelCellComponent::editorShown(juce::TextEditor* editor)
{
    // The editor takes ownership of the filter. A maximumLength of 0 leaves the input
    // unrestricted.
    if (maximumLength > 0)
        editor->setInputFilter(new FLCharacterRestrictionFilter(slotNameCharacters, maximumLength), true);
    juce::Label::editorShown(editor);
}

void FLEditableLabelCellComponent::textWasEdited()
{
    owner->setCellText(columnId, row, getText());
}

void FLEditableLabelCellComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const int count = editor.getTotalNumChars();
    editor.moveCaretToEnd(false); // also clears the selection
    // Fills the text up to paddedLength with blanks: with a paddedLength of 8, five typed
    // characters get three. jmax keeps the count from going negative for longer text.
    editor.insertTextAtCaret(juce::String::repeatedString(" ", juce::jmax(0, paddedLength - count)));
    juce::Label::textEditorReturnKeyPressed(editor);
}

// Commits that do not come from Return keep the text as typed, without the padding.
void FLEditableLabelCellComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    // The qualified call bypasses the override above; an unqualified one would add the padding.
    if (getCurrentTextEditor() != nullptr && !(hasKeyboardFocus(true) || isCurrentlyBlockedByAnotherModalComponent()))
        juce::Label::textEditorReturnKeyPressed(editor);
}

void FLEditableLabelCellComponent::inputAttemptWhenModal()
{
    if (auto* editor = getCurrentTextEditor())
        juce::Label::textEditorReturnKeyPressed(*editor);
}

juce::Component* FLEditableLabelCellComponent::getRowComponent() const
{
    return owner->getComponentForRowNumber(row);
}

void FLEditableLabelCellComponent::passToRow(const juce::MouseEvent& e,
                                             void (juce::Component::*handler)(const juce::MouseEvent&))
{
    // The call through the member pointer is virtual, so the row's own override runs, with the
    // position in the row's coordinates. Without a component for the row the event is dropped.
    if (auto* rowComponent = getRowComponent())
        (rowComponent->*handler)(e.getEventRelativeTo(rowComponent));
}

void FLEditableLabelCellComponent::mouseEnter(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseEnter);
}

void FLEditableLabelCellComponent::mouseExit(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseExit);
}

void FLEditableLabelCellComponent::mouseDown(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseDown);
}

void FLEditableLabelCellComponent::mouseDrag(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseDrag);
}

void FLEditableLabelCellComponent::mouseUp(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseUp);
}
