#include "foundation/DiagnosticLog.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE needs its message manager for timers, async calls and MIDI callbacks; the tests
// pump it themselves where they wait for one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The tests' failures on purpose stay out of the user's own diagnostic log.
    setDiagnosticLogFile(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cabvault-tests.log"),
                         1024 * 1024);
    juce::MessageManager::getInstance();
    const int result = RUN_ALL_TESTS();
    juce::MessageManager::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
