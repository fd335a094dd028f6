#include "foundation/StopSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

constexpr int signalsHandled[] = { SIGTERM, SIGINT };
} // namespace

StopSignals::StopSignals()
{
    stopRequested = 0;
    for (const auto s : signalsHandled)
        std::signal(s, requestStop);
}

StopSignals::~StopSignals()
{
    for (const auto s : signalsHandled)
        std::signal(s, SIG_DFL);
}

bool StopSignals::isRequested() const
{
    return stopRequested != 0;
}

bool StopSignals::takeRequest()
{
    const bool requested = stopRequested != 0;
    stopRequested = 0;
    return requested;
}
