/*
 * Checks for a stop request every 100 ms and passes it on as an ordinary quit.
 */
#include "app/TerminationSignals.h"

TerminationSignals::TerminationSignals()
{
    startTimer(100);
}

TerminationSignals::~TerminationSignals()
{
    stopTimer();
}

void TerminationSignals::timerCallback()
{
    if (!signals.takeRequest())
        return;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
