/*
 * Links a label to one row and column of its table: text is fetched when the position is set and
 * handed back through setCellText after an edit. Return pads the text first, while other ways of
 * finishing call the base handler directly and so skip the padding. Mouse events are passed on to
 * the row component.
 */
#include "ui/EditableCell.h"

EditableCell::EditableCell(EditableTable& ownerTable) : owner(&ownerTable)
{
    // The last argument keeps an edit, rather than discarding it, when the editor loses focus.
    setEditable(false, true, false);
    setWantsKeyboardFocus(true);
    setColour(juce::Label::textColourId, juce::Colours::black);
}

void EditableCell::setRowAndColumn(int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    setText(owner->getCellText(columnId, row), juce::dontSendNotification);
}

void EditableCell::setTextRules(std::unique_ptr<juce::TextEditor::InputFilter> filter, int newPadLength)
{
    inputFilter = std::move(filter);
    padLength = newPadLength;
}

void EditableCell::editorShown(juce::TextEditor* editor)
{
    // False leaves ownership with the cell, which lends the same filter to later editors.
    editor->setInputFilter(inputFilter.get(), false);
    juce::Label::editorShown(editor);
}

void EditableCell::textWasEdited()
{
    owner->setCellText(columnId, row, getText());
}

void EditableCell::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const int count = editor.getTotalNumChars();
    editor.moveCaretToEnd(false); // also clears the selection
    // Must come before the base handler, which reads the text and closes the editor. Five
    // characters with a pad length of 16 gain 11 blanks; longer text gains none.
    editor.insertTextAtCaret(juce::String::repeatedString(" ", juce::jmax(0, padLength - count)));
    juce::Label::textEditorReturnKeyPressed(editor);
}

// Commits that do not come from Return keep the text as typed, without the padding.
void EditableCell::textEditorTextChanged(juce::TextEditor& editor)
{
    if (getCurrentTextEditor() != nullptr && !(hasKeyboardFocus(true) || isCurrentlyBlockedByAnotherModalComponent()))
        juce::Label::textEditorReturnKeyPressed(editor);
}

void EditableCell::inputAttemptWhenModal()
{
    if (auto* editor = getCurrentTextEditor())
        juce::Label::textEditorReturnKeyPressed(*editor);
}

juce::String EditableCell::getTooltip()
{
    auto* model = owner->getModel();
    return model != nullptr ? model->getCellTooltip(row, columnId) : juce::String();
}

juce::Component* EditableCell::getRowComponent() const
{
    return owner->getComponentForRowNumber(row);
}

void EditableCell::passToRow(const juce::MouseEvent& e, void (juce::Component::*handler)(const juce::MouseEvent&))
{
    // The table has no component for a row scrolled out of view, so null is possible here.
    if (auto* rowComponent = getRowComponent())
        (rowComponent->*handler)(e.getEventRelativeTo(rowComponent));
}

void EditableCell::mouseEnter(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseEnter);
}

void EditableCell::mouseExit(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseExit);
}

void EditableCell::mouseDown(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseDown);
}

void EditableCell::mouseDrag(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseDrag);
}

void EditableCell::mouseUp(const juce::MouseEvent& e)
{
    passToRow(e, &juce::Component::mouseUp);
}
