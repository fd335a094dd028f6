/*
 * Fills one of two vector shapes, chosen by the toggle state, in the button's colour. Disabled
 * buttons are faded, hovered ones brightened and pressed ones drawn slightly smaller.
 */
#include "ui/TitleBarButton.h"

TitleBarButton::TitleBarButton(const juce::String& name, juce::Colour colourToUse, juce::Path normal,
                               juce::Path toggled)
    : juce::Button(name), colour(colourToUse), normalShape(std::move(normal)), toggledShape(std::move(toggled))
{}

void TitleBarButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = getLocalBounds().toFloat();
    // The shorter side sets the size: a 30 x 20 button gives a radius of 6.5, or 6 while pressed,
    // and so a square of 11.7 or 10.8.
    const float radius =
        juce::jmin(bounds.getWidth(), bounds.getHeight()) * 0.5f * (shouldDrawButtonAsDown ? 0.6f : 0.65f);

    auto fill = colour;
    if (!isEnabled())
        fill = fill.withAlpha((juce::uint8)0x99);
    else if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter(0.4f);

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto square = juce::Rectangle<float>(1.8f * radius, 1.8f * radius).withCentre(bounds.getCentre());
    g.setColour(fill);
    g.fillPath(shape, shape.getTransformToScaleToFit(square, true));
}
