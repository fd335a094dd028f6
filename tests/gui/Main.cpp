#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// GUI tests build real components, which need JUCE's GUI initialised (an X display: run under Xvfb).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
