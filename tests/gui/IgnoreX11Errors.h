#pragma once

// On X11 a window without a native title bar asks the window manager for hints by names that a
// bare X server (Xvfb) does not know, and the server answers with errors. The application ignores
// them through JUCE's handler, which JUCE installs only in a real application; the test process
// installs the same before any window appears. Returns false when there is no X11 library.
bool ignoreX11ErrorsAsTheApplicationDoes();
