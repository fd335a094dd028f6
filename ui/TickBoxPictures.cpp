/*
 * Draws the tick box in code, a rounded square with a tick added for the on state.
 */
#include "ui/TickBoxPictures.h"

namespace
{
constexpr int pictureSize = 32;

juce::Image drawTickBox(bool ticked)
{
    // The final argument clears the image, leaving the area around the box transparent.
    juce::Image picture(juce::Image::ARGB, pictureSize, pictureSize, true);
    juce::Graphics g(picture);
    const auto box = juce::Rectangle<float>(4.0f, 4.0f, 24.0f, 24.0f);
    g.setColour(juce::Colour(0xFF282F39));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(juce::Colour(0xFF8C8C8C));
    g.drawRoundedRectangle(box, 4.0f, 2.0f);

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath(9.0f, 16.0f);
        tick.lineTo(14.0f, 21.0f);
        tick.lineTo(23.0f, 10.0f);
        g.setColour(juce::Colour(0xFFF7AA67));
        g.strokePath(tick, juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    return picture;
}
} // namespace

juce::Image getTickBoxPicture(bool ticked)
{
    // Drawn at the first call and kept. Returned images share these pixels, so drawing into one
    // would alter later results.
    static const juce::Image on = drawTickBox(true);
    static const juce::Image off = drawTickBox(false);
    return ticked ? on : off;
}
