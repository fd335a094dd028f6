#pragma once

// SIGTERM and SIGINT (a desktop session ending, Ctrl-C) caught as a request to stop, so the
// program ends cleanly instead of being killed in the middle of a write to the pedal. The
// handlers only set a flag, which the program polls. One instance at a time.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool isRequested() const;
    // True once for each request.
    bool takeRequest();
};
