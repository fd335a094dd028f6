/*
 * Draws a short arc whose start angle moves on with each timer tick. Visibility drives the timer,
 * the timer advances the angle and asks for a repaint, and paint() only reads the angle.
 */
#include "app/LoadingIndicatorComponent.h"

namespace
{
constexpr float dashLength = 0.1f; // radians; also the step per frame
constexpr float margin = 10.0f;
constexpr float strokeWidth = 8.0f;
} // namespace

LoadingIndicatorComponent::LoadingIndicatorComponent()
{
    setVisible(false);
}

LoadingIndicatorComponent::~LoadingIndicatorComponent()
{
    stopTimer();
}

void LoadingIndicatorComponent::visibilityChanged()
{
    if (!isVisible())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(frameIntervalMs);
}

void LoadingIndicatorComponent::timerCallback()
{
    // Each dash starts where the last one ended; a full turn takes about 63 ticks, or 1.6 seconds.
    angle = static_cast<float>(static_cast<double>(angle) + dashLength);
    repaint();
}

void LoadingIndicatorComponent::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(0xFF808080));

    juce::Path path;
    // At 100 by 100 the radius is 45 and the stroke reaches 49, just inside the edge.
    if ((w - margin) * 0.5f > 0.0f)
        path.addCentredArc(w * 0.5f, h * 0.5f, (w - margin) * 0.5f, (h - margin) * 0.5f, 0.0f, angle,
                           angle + dashLength, true);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
