#include "foundation/DiagnosticLog.h"
#include "gui/IgnoreX11Errors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// GUI tests build real components, which need JUCE's GUI initialised (an X display: run under Xvfb).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The tests' failures on purpose stay out of the user's own diagnostic log.
    setDiagnosticLogFile(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cabvault-tests.log"),
                         1024 * 1024);
    if (!ignoreX11ErrorsAsTheApplicationDoes())
        std::cerr << "No X11 library: windows cannot be shown\n";
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
