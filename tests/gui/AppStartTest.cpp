#include "gui/X11Windows.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <csignal>
#include <map>
#include <optional>
#include <spawn.h>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

using namespace std::chrono_literals;

namespace
{
const std::string windowTitle = "Cabvault for VT-60CX+";

// The real executable, started with its own environment; killed if a test leaves it running.
class AppProcess
{
public:
    explicit AppProcess(const std::map<std::string, std::string>& overrides)
    {
        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string variable(*e);
            if (overrides.count(variable.substr(0, variable.find('='))) == 0)
                variables.push_back(variable);
        }
        for (const auto& [name, value] : overrides)
            variables.push_back(name + "=" + value);

        std::vector<char*> envp;
        for (auto& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        std::string path = CABVAULT_APP_PATH;
        char* argv[] = { path.data(), nullptr };
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            pid = -1;
    }

    ~AppProcess()
    {
        if (running())
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }
    // Viewable windows of this process titled like the application; -1 without a display.
    int windows() const { return countViewableWindows(windowTitle, pid); }
    bool running() const { return started() && !exitStatus.has_value(); }
    void signal(int s) const { kill(pid, s); }

    // The exit code, or nothing if the process is still running (or ended by a signal) after `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!exitStatus.has_value() && std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                exitStatus = status;
            else
                std::this_thread::sleep_for(50ms);
        }
        if (exitStatus.has_value() && WIFEXITED(*exitStatus))
            return WEXITSTATUS(*exitStatus);
        return std::nullopt;
    }

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// Waits until the process shows its window; false on timeout or when it ends first.
bool waitForWindow(AppProcess& app, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (app.windows() == 1)
            return true;
        if (app.waitForExit(0ms).has_value())
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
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
} // namespace

TEST(AppStart, StartsShowsItsWindowAndQuitsCleanlyOnRequest)
{
    ASSERT_GE(countViewableWindows(windowTitle, getpid()), 0) << "no X display: run the GUI tests under Xvfb";

    const ScopedTempFolder home;
    AppProcess app(environmentUnder(home.get()));
    ASSERT_TRUE(app.started()) << "cannot start " << CABVAULT_APP_PATH;
    ASSERT_TRUE(waitForWindow(app, 60s)) << "the main window did not show";

    // A second start hands over to the running one and ends without a window of its own.
    AppProcess second(environmentUnder(home.get()));
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.waitForExit(30s), 0);
    EXPECT_EQ(app.windows(), 1);

    // SIGTERM is a quit request like the close button: shutdown runs and the exit code is 0.
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(30s), 0) << "no clean exit after SIGTERM";

    // The language of the run was written before the end.
    const auto settingsFile = home.get().getChildFile(".Cabvault for VT-60CX+/Cabvault for VT-60CX+.settings");
    ASSERT_TRUE(settingsFile.existsAsFile());
    const juce::PropertiesFile settings(settingsFile, juce::PropertiesFile::Options());
    EXPECT_EQ(settings.getValue("language"), "en");
}
