#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The busy sign shown while the pedal is looked for and connects: a short grey dash running
// around a circle.
// It spins only while visible; the dash goes on from where it stopped when shown again.
class LoadingIndicatorComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int frameIntervalMs = 25;

    LoadingIndicatorComponent();
    ~LoadingIndicatorComponent() override;

    float getAngle() const noexcept { return angle; }
    bool isSpinning() const { return isTimerRunning(); }

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    void timerCallback() override;

    float angle = 0.0f; // radians; only grows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadingIndicatorComponent)
};
