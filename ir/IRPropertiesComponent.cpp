/*
 * Shows a one-line form for changing the name stored in a pool node. The text is read from the
 * node once, at construction, and the node is not written here: OK hands it and the new text to
 * the library view, while Cancel just closes. Return and Escape are turned into clicks, so
 * keyboard and mouse both end in buttonClicked.
 */
#include "ir/IRPropertiesComponent.h"

#include "ir/IRPoolComponent.h"
#include "ir/storage/IRPoolNodes.h"
#include "ui/BlockCharsEditorFilter.h"
#include "ui/UiFont.h"

IRPropertiesComponent::IRPropertiesComponent(juce::ValueTree nodeToEdit, IRPoolComponent& libraryView)
    : node(std::move(nodeToEdit)), library(libraryView)
{
    label.setText(TRANS("Name"), juce::dontSendNotification);
    label.setFont(makeUiFont(13.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centredRight);
    label.setEditable(false);
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFD4ECF3));
    addAndMakeVisible(label);

    editor.setText(node[IRPoolIds::name].toString(), false);
    // Passing true makes the editor own the filter and delete it.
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

    // Setting the size triggers resized, which places the children set up above.
    setSize(dialogWidth, dialogHeight);
}

IRPropertiesComponent::~IRPropertiesComponent()
{
    cancelButton.removeListener(this);
    okButton.removeListener(this);
}

void IRPropertiesComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
}

void IRPropertiesComponent::resized()
{
    label.setBounds(6, 26, 90, 14);
    editor.setBounds(108, 21, 208, 26);
    // Both buttons hang from the bottom edge: at a height of 120 they start at 78 and leave 16
    // pixels below.
    okButton.setBounds(108, getHeight() - 42, 44, 26);
    cancelButton.setBounds(198, getHeight() - 42, 80, 26);
}

bool IRPropertiesComponent::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        cancelButton.triggerClick();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        okButton.triggerClick();
        return true;
    }
    // Other keys stay unconsumed, so parent components can still handle them.
    return false;
}

void IRPropertiesComponent::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
    {
        // Closing first: the rename may report a failure in a dialog of its own.
        const auto newName = editor.getText();
        closeDialog(1);
        library.rename(node, newName);
    }
    else if (button == &cancelButton)
    {
        closeDialog(0);
    }
}

void IRPropertiesComponent::closeDialog(int result)
{
    // Without an enclosing DialogWindow this does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}
