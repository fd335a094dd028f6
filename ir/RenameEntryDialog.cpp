/*
 * Lets the user edit the name of one library node and hands the new name to the library view. Keys
 * and mouse clicks meet in buttonClicked: Return and Escape trigger the OK and Cancel buttons, and
 * the button reached decides whether a rename follows the closing. The view is held by reference,
 * so it must outlive the dialog.
 */
#include "ir/RenameEntryDialog.h"

#include "ir/LibraryView.h"
#include "ir/storage/LibraryNodes.h"
#include "ui/BlockCharsEditorFilter.h"
#include "ui/UiFont.h"

RenameEntryDialog::RenameEntryDialog(juce::ValueTree nodeToEdit, LibraryView& libraryView)
    : node(std::move(nodeToEdit)), library(libraryView)
{
    label.setText(TRANS("Name"), juce::dontSendNotification);
    label.setFont(makeUiFont(13.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centredRight);
    label.setEditable(false);
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFD4ECF3));
    addAndMakeVisible(label);

    editor.setText(node[LibraryIds::name].toString(), false);
    // True hands the filter's ownership to the editor, which deletes it.
    editor.setInputFilter(new BlockCharsEditorFilter(), true);
    // Return and Escape reach keyPressed below, which clicks OK or Cancel.
    editor.setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(editor);

    okButton.setButtonText(TRANS("OK"));
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.addListener(this);
    cancelButton.addListener(this);
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);

    setSize(dialogWidth, dialogHeight);
}

RenameEntryDialog::~RenameEntryDialog()
{
    cancelButton.removeListener(this);
    okButton.removeListener(this);
}

void RenameEntryDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
}

void RenameEntryDialog::resized()
{
    label.setBounds(6, 26, 90, 14);
    editor.setBounds(108, 21, 208, 26);
    okButton.setBounds(108, getHeight() - 42, 44, 26);
    cancelButton.setBounds(198, getHeight() - 42, 80, 26);
}

bool RenameEntryDialog::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // triggerClick posts the click to the message loop, so the dialog closes after this key
        // handler has returned.
        cancelButton.triggerClick();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        okButton.triggerClick();
        return true;
    }
    return false;
}

void RenameEntryDialog::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
    {
        // Closing first: the rename may report a failure in a dialog of its own.
        const auto newName = editor.getText();
        // The modal manager finishes the closing later from the message loop, so node and library
        // can still be used after this line.
        closeDialog(1);
        library.rename(node, newName);
    }
    else if (button == &cancelButton)
    {
        closeDialog(0);
    }
}

void RenameEntryDialog::closeDialog(int result)
{
    // Shown without a DialogWindow around it, the component has nothing to close.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}
