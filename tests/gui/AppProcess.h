#pragma once

#include "gui/X11Windows.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

// The real executable, started with its own environment; killed if a test leaves it running.
class AppProcess
{
public:
    static inline const std::string windowTitle = "Cabvault for VT-60CX+";

    explicit AppProcess(const std::map<std::string, std::string>& overrides);
    ~AppProcess();

    bool started() const { return pid > 0; }
    pid_t getPid() const { return pid; }
    // Viewable windows of this process titled `title`; -1 without a display.
    int windows(const std::string& title = windowTitle) const { return countViewableWindows(title, pid); }
    bool running() const { return started() && !exitStatus.has_value(); }
    void signal(int s) const;

    // The exit code, or nothing if the process is still running (or ended by a signal) after `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    // Waits until the process shows its main window; false on time-out or when it ends first.
    bool waitForWindow(std::chrono::milliseconds limit);

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// The environment of a run with the simulated pedal and `home` as home and documents folder.
std::map<std::string, std::string> environmentUnder(const juce::File& home);

// Checks `done` every 50 ms until it holds; false after `limit`.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
