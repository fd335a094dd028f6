#pragma once

#include "foundation/StopSignals.h"

#include <juce_events/juce_events.h>

// Turns the stop signals (SIGTERM, SIGINT, SIGHUP; see StopSignals) into a quit request on the
// message thread, so a desktop session ending or a Ctrl-C shuts the program down cleanly
// (settings written) instead of killing it. A timer on the message thread picks the request up.
class TerminationSignals : private juce::Timer
{
public:
    TerminationSignals();
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void timerCallback() override;

    StopSignals signals;
};
