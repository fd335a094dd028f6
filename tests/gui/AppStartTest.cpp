#include "gui/AppProcess.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(AppStart, StartsShowsItsWindowAndQuitsCleanlyOnRequest)
{
    ASSERT_GE(countViewableWindows(AppProcess::windowTitle, getpid()), 0)
        << "no X display: run the GUI tests under Xvfb";

    const ScopedTempFolder home;
    AppProcess app(environmentUnder(home.get()));
    ASSERT_TRUE(app.started()) << "cannot start " << CABVAULT_APP_PATH;
    ASSERT_TRUE(app.waitForWindow(60s)) << "the main window did not show";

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
