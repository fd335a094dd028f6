/*
 * Draws a message on a dark background and works out how tall its dialog should be. The
 * constructor fixes whether there is an OK button, and the other methods test the pointer for
 * null. A click on OK travels up to the enclosing DialogWindow and ends its modal state with 1.
 */
#include "ui/FLDialogComponent.h"

#include "app/UiFont.h"

int FLDialogComponent::dialogHeightFor(const juce::String& message)
{
    constexpr int maxHeight = 400;
    constexpr int lineHeight = 20;
    const int lines = juce::StringArray::fromLines(message).size();
    // Counts the line breaks in the message, not the lines that word wrap adds. Three lines give
    // 124 + 2 * 20 = 164; fifteen would give 404 and are held at 400.
    return juce::jmin(maxHeight, oneLineHeight + (lines - 1) * lineHeight);
}

FLDialogComponent::FLDialogComponent(const juce::String& messageToShow, bool withOkButton)
    : message(messageToShow)
{
    if (withOkButton)
    {
        okButton = std::make_unique<juce::TextButton>(TRANS("OK"));
        okButton->addListener(this);
        addAndMakeVisible(*okButton);
    }
}

FLDialogComponent::~FLDialogComponent()
{
    if (okButton != nullptr)
        okButton->removeListener(this);
}

void FLDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));

    const auto font = makeUiFont(15.0f, juce::Font::bold);
    const float width = (float)getWidth() - 16.0f;
    juce::AttributedString text;
    text.setJustification(juce::Justification::horizontallyCentred);
    text.setWordWrap(juce::AttributedString::byWord);
    text.append(message, font, juce::Colour(0xFFD4ECF3));
    juce::TextLayout layout;
    layout.createLayout(text, width);
    layout.draw(g, {8.0f, 32.0f, width, juce::jmax(0.0f, (float)getHeight() - 32.0f)});
}

void FLDialogComponent::resized()
{
    if (okButton != nullptr)
        okButton->setBounds((getWidth() - 44) / 2, getHeight() - 42, 44, 26);
}

void FLDialogComponent::buttonClicked(juce::Button* button)
{
    if (button == okButton.get())
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(1);
}
