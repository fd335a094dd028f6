#include "app/TerminationSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t quitRequested = 0;

extern "C" void requestQuit(int)
{
    quitRequested = 1;
}

constexpr int signalsHandled[] = { SIGTERM, SIGINT };
} // namespace

TerminationSignals::TerminationSignals()
{
    quitRequested = 0;
    for (const auto s : signalsHandled)
        std::signal(s, requestQuit);
    startTimer(100);
}

TerminationSignals::~TerminationSignals()
{
    stopTimer();
    for (const auto s : signalsHandled)
        std::signal(s, SIG_DFL);
}

void TerminationSignals::timerCallback()
{
    if (quitRequested == 0)
        return;
    quitRequested = 0;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
