/*
 * Draws a button from up to four pictures and an optional caption. paintButton reduces the
 * button's condition to one State, which then selects both the picture and the caption colour, so
 * the two agree. The setters store their value and repaint. Double clicks are passed on to the
 * list row or parent that holds the button.
 */
#include "ui/PictureButton.h"

#include "ui/UiFont.h"

PictureButton::PictureButton(const juce::String& name)
    : juce::ImageButton(name), captionFont(makeUiFont(12.0f, juce::Font::bold))
{}

void PictureButton::setImages(const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                              const juce::Image& disabled)
{
    // Held here and not in the ImageButton base, whose drawing paintButton replaces.
    normalPicture = normal;
    overPicture = over;
    downPicture = down;
    disabledPicture = disabled;
    repaint();
}

void PictureButton::setScalesImage(bool shouldScale)
{
    scalesImage = shouldScale;
    repaint();
}

void PictureButton::setKeepsProportions(bool shouldKeepProportions)
{
    keepsProportions = shouldKeepProportions;
    repaint();
}

void PictureButton::setShowsCaption(bool shouldShowCaption)
{
    showsCaption = shouldShowCaption;
    repaint();
}

void PictureButton::setCaptionFont(const juce::Font& font)
{
    captionFont = font;
    repaint();
}

PictureButton::State PictureButton::getState(bool highlighted, bool down) const
{
    // The order of the tests sets the priority: disabled or blocked by a modal dialog comes first,
    // then pressed or toggled on, then hovered. A toggled button therefore looks the same with the
    // mouse over it.
    if (!isEnabled() || isCurrentlyBlockedByAnotherModalComponent())
        return State::disabled;
    if (down || getToggleState())
        return State::down;
    if (highlighted)
        return State::over;
    return State::normal;
}

juce::Image PictureButton::pictureFor(State state) const
{
    const auto orNormal = [this](const juce::Image& picture) { return picture.isValid() ? picture : normalPicture; };
    switch (state)
    {
    case State::disabled:
        return orNormal(disabledPicture);
    case State::down:
        // A missing down picture falls back to the over picture first, and to the normal one if
        // that is missing too.
        return downPicture.isValid() ? downPicture : orNormal(overPicture);
    case State::over:
        return orNormal(overPicture);
    case State::normal:
        break;
    }
    return normalPicture;
}

int PictureButton::captionColourIdFor(State state) const
{
    switch (state)
    {
    case State::disabled:
        return captionDisabledColourId;
    case State::down:
        return captionDownColourId;
    case State::over:
        return captionOverColourId;
    case State::normal:
        break;
    }
    return captionColourId;
}

juce::Image PictureButton::getCurrentPicture() const
{
    return pictureFor(getState(isOver(), isDown()));
}

void PictureButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto state = getState(shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const auto picture = pictureFor(state);

    if (picture.isValid())
    {
        // Images are drawn with the context's current opacity, so it is set to full first.
        g.setOpacity(1.0f);
        // Unscaled pictures are centred: one 20 px wide in a 32 px button starts at 6. One 40 px
        // wide starts at -4 and loses both edges.
        if (!scalesImage)
            g.drawImageAt(picture, (getWidth() - picture.getWidth()) / 2, (getHeight() - picture.getHeight()) / 2);
        else if (keepsProportions)
            g.drawImageWithin(picture, 0, 0, getWidth(), getHeight(),
                              juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom);
        else
            g.drawImage(picture, 0, 0, getWidth(), getHeight(), 0, 0, picture.getWidth(), picture.getHeight());
    }

    if (showsCaption)
    {
        g.setFont(captionFont);
        g.setColour(findColour(captionColourIdFor(state)));
        // The caption is one line in a strip along the top: a font height of 12 gives a strip of
        // 16 px.
        g.drawFittedText(getButtonText(), 0, 0, getWidth(), juce::roundToInt(captionFont.getHeight()) + 4,
                         juce::Justification::centred, 1);
    }
}

void PictureButton::mouseDoubleClick(const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    if (auto* list = findParentComponentOfClass<juce::ListBox>())
    {
        const int row = list->getRowNumberOfComponent(parent);
        // A negative row means the parent is not a row of the list; the event then goes to the
        // parent itself.
        if (row >= 0 && list->getModel() != nullptr)
        {
            list->getModel()->listBoxItemDoubleClicked(row, e.getEventRelativeTo(parent));
            return;
        }
    }
    parent->mouseDoubleClick(e.getEventRelativeTo(parent));
}
