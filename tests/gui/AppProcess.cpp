/*
 * Starts the application as a child process with a chosen environment, then watches it from
 * outside by polling waitpid for its end and the X display for its window. Only waitForExit stores
 * the exit status, and running(), the destructor and waitForWindow go by that stored value, so an
 * exit counts only once waitForExit has seen it.
 */
#include "gui/AppProcess.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

AppProcess::AppProcess(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // An inherited variable is compared by the part before '=', and dropped if overridden, so
        // the child does not get two entries for HOME.
        const std::string variable(*e);
        if (overrides.count(variable.substr(0, variable.find('='))) == 0)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : overrides)
        variables.push_back(name + "=" + value);

    // These pointers lead into the strings of `variables`, which must stay unchanged until the
    // spawn; the null entry ends the array.
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    std::string path = CABVAULT_APP_PATH;
    char* argv[] = { path.data(), nullptr };
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        pid = -1;
}

AppProcess::~AppProcess()
{
    if (running())
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void AppProcess::signal(int s) const
{
    if (started())
        kill(pid, s);
}

std::optional<int> AppProcess::waitForExit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (started() && !exitStatus.has_value())
    {
        int status = 0;
        // WNOHANG returns at once, and the child is asked before the deadline is looked at, so a
        // limit of 0 ms still makes one check.
        if (waitpid(pid, &status, WNOHANG) == pid)
            exitStatus = status;
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(20ms);
    }
    if (exitStatus.has_value() && WIFEXITED(*exitStatus))
        return WEXITSTATUS(*exitStatus);
    return std::nullopt;
}

bool AppProcess::waitForWindow(std::chrono::milliseconds limit)
{
    // The count is taken once per look: JUCE replaces its first window while starting, so a second
    // count right after the first can see none.
    bool shown = false;
    pollUntil(
        [&] {
            shown = windows() == 1;
            // Collecting the exit status here ends the wait early when the process dies; `shown`
            // tells that case from success.
            return shown || !running() || waitForExit(0ms).has_value();
        },
        limit);
    return shown;
}

std::map<std::string, std::string> environmentUnder(const juce::File& home)
{
    return {
        { "HOME", home.getFullPathName().toStdString() },
        { "XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toStdString() },
        { "XDG_DOCUMENTS_DIR", home.getChildFile("Documents").getFullPathName().toStdString() },
        { "CABVAULT_SIMULATED_PEDAL", "1" },
    };
}

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}
