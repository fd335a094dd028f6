#pragma once

// The ways a program is asked to end, caught as a request to stop, so it ends cleanly instead
// of being killed in the middle of a write to the pedal: SIGTERM and SIGINT (a desktop session
// ending, Ctrl-C), SIGHUP (a closed terminal, a dropped remote session) and, on Windows, the
// console's Ctrl-C, Ctrl-Break, closing and log-off or shut-down. A write to a closed pipe
// (SIGPIPE) is left to fail as an error the program sees. The handlers only set a flag, which
// the program polls. One instance at a time.
class StopSignals
{
public:
    StopSignals();
    // On Windows a console that is closing waits for this before it ends the process.
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool isRequested() const;
    // True once for each request.
    bool takeRequest();
};
