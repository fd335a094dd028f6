#pragma once

#include "ui/PictureButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The artwork built into the program (drawn at twice its on-screen size).

// The embedded picture of that resource name ("Logo_png"); an empty image if there is none.
juce::Image loadArtwork(const juce::String& resourceName);

// Gives the button the four pictures "<base>_normal", "_over", "_down" and "_disabled".
void setButtonArtwork(PictureButton& button, const juce::String& base);
