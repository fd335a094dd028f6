#pragma once

#include "gui/IgnoreX11Errors.h"
#include "gui/ShellTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for tests that build widgets in memory and look at what they draw.

// What the component and its children draw, at scale 1.
juce::Image renderComponent(juce::Component& component);

// A mouse event on `component` at `position`, as JUCE would deliver it.
juce::MouseEvent makeMouseEvent(juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys modifiers = {}, int clicks = 1);

// Whether a drawn pixel has the expected colour, allowing for the blending at the edges of text
// and shapes; a transparent colour matches only a transparent pixel.
bool isCloseTo(juce::Colour actual, juce::Colour expected);

// Counts the pixels of `area` that are close to `colour`.
int countPixels(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour);

// A settings store of its own (see TemporarySettings) whose `language` setting holds `code`, or
// no `language` at all when `code` is empty.
class ScopedLanguageSetting
{
public:
    explicit ScopedLanguageSetting(const juce::String& code);

private:
    TemporarySettings settings;
};

// The program's look and feel, as the main window installs it, with the faces of the language in
// force, while it lives.
class ScopedAppLookAndFeel
{
public:
    ScopedAppLookAndFeel();
    ~ScopedAppLookAndFeel();

    ScopedAppLookAndFeel(const ScopedAppLookAndFeel&) = delete;
    ScopedAppLookAndFeel& operator=(const ScopedAppLookAndFeel&) = delete;
};
