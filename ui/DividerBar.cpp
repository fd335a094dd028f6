/*
 * Paints the bar and turns mouse presses, moves and releases into callbacks, skipping those left
 * unset. The dragging flag links them: moves and releases count only after a press, and the grip
 * stays bright while the pointer strays off the bar.
 */
#include "ui/DividerBar.h"

namespace
{
constexpr int dotCount = 5;
constexpr int dotSize = 2;
constexpr int dotStep = 5;
} // namespace

DividerBar::DividerBar()
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    setRepaintsOnMouseActivity(true);
}

void DividerBar::paint(juce::Graphics& g)
{
    g.fillAll(barColour);
    g.setColour(dragging || isMouseOver() ? activeGripColour : gripColour);
    // Five dots, 5 apart and 2 high, span 5 * 4 + 2 = 22 pixels.
    const auto grip = getLocalBounds().withSizeKeepingCentre(dotSize, dotStep * (dotCount - 1) + dotSize);
    for (int i = 0; i < dotCount; ++i)
        g.fillRect(grip.getX(), grip.getY() + i * dotStep, dotSize, dotSize);
}

void DividerBar::mouseDown(const juce::MouseEvent&)
{
    dragging = true;
    repaint();
    if (onDragStart)
        onDragStart();
}

void DividerBar::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging && onDrag)
        onDrag(e.getDistanceFromDragStartX());
}

void DividerBar::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    repaint();
    if (onDragEnd)
        onDragEnd();
}
