#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainWindow;
class Pedal;
class QuitSequence;
class TerminationSignals;
class WindowEventPump;

// The application object: opens the settings, settles the language of this run, makes the one
// device model on the ports the program uses, shows the main window, starts the device model and
// runs the quit sequence. The device model outlives everything that uses it.
class CabvaultApplication : public juce::JUCEApplication
{
public:
    CabvaultApplication();
    ~CabvaultApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    // Quits over open dialogs: hides the main window at once, lets the pedal's close run off the
    // message thread and ends the message loop when it is done. A second call does nothing.
    void closeDown();

    // Asks the running application to quit again after 200 ms; deletes itself when it fires.
    class AsyncQuitRetrier : private juce::Timer
    {
    public:
        AsyncQuitRetrier();

    private:
        void timerCallback() override;
    };

private:
    // First, so it goes last: after the quit sequence and the window, which use it.
    std::unique_ptr<Pedal> pedal;
    std::unique_ptr<TerminationSignals> terminationSignals;
    std::unique_ptr<WindowEventPump> windowEventPump;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<QuitSequence> quitSequence;
};
