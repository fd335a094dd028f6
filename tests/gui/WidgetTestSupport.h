#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for tests that build widgets in memory and look at what they draw.

// On X11 a window put on the desktop without a window manager (as under Xvfb) draws errors from
// the server for hints it does not know. The application ignores them through JUCE's handler,
// which JUCE installs only in a real application; tests that show windows install the same.
void ignoreX11ErrorsAsTheApplicationDoes();

// What the component and its children draw, at scale 1.
juce::Image renderComponent(juce::Component& component);

// Runs the message loop for a while, so posted messages and timers are delivered.
void pumpMessages(int milliseconds);

// Writes the picture as PNG into the artefacts folder for a reviewer; returns the file.
juce::File saveArtefact(const juce::Image& picture, const juce::String& fileName);

// A mouse event on `component` at `position`, as JUCE would deliver it.
juce::MouseEvent makeMouseEvent(juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys modifiers = {}, int clicks = 1);

// Whether a drawn pixel has the expected colour, allowing for the blending at the edges of text
// and shapes; a transparent colour matches only a transparent pixel.
bool isCloseTo(juce::Colour actual, juce::Colour expected);

// Counts the pixels of `area` that are close to `colour`.
int countPixels(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour);

// Sets the `language` setting of this run for the scope of a test, then puts back what was there.
class ScopedLanguageSetting
{
public:
    explicit ScopedLanguageSetting(const juce::String& code);
    ~ScopedLanguageSetting();

    ScopedLanguageSetting(const ScopedLanguageSetting&) = delete;
    ScopedLanguageSetting& operator=(const ScopedLanguageSetting&) = delete;

private:
    bool hadValue = false;
    juce::String previous;
};
