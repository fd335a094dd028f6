#include <juce_gui_basics/juce_gui_basics.h>

class FretlumeApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Cabvault for VT-60CX+"; }
    const juce::String getApplicationVersion() override { return "1.0.0.16"; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
};

START_JUCE_APPLICATION(FretlumeApplication)
