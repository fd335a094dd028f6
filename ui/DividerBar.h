#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An upright bar between two panes side by side that the user drags sideways. A grip of dots
// in its middle shows that it moves, brighter under the mouse. It only reports the drag: its
// owner lays the panes out.
class DividerBar : public juce::Component
{
public:
    static inline const juce::Colour barColour { 0xFF2B323C };
    static inline const juce::Colour gripColour { 0xFF8A98AC };
    static inline const juce::Colour activeGripColour { 0xFFF6AB6D };

    DividerBar();

    // When a drag begins; on every move, with the distance in pixels from where it began
    // (positive to the right); when it ends.
    std::function<void()> onDragStart;
    std::function<void(int distance)> onDrag;
    std::function<void()> onDragEnd;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DividerBar)
};
