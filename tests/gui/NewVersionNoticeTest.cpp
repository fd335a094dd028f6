/*
 * Runs the check for a newer program version on a worker thread and looks at the alert it leads to
 * on the message thread. A look and feel installed as the default records what the alert was asked
 * to show. Each case joins the worker first, then pumps messages so that a posted notice can
 * appear, and finally closes the windows before the look goes away.
 */
#include "online/ui/NewVersionNotice.h"

#include "foundation/AppSettings.h"
#include "gui/WidgetTestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace
{
// Notes every alert window the program asks for, then builds it as usual.
class RecordingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override
    {
        titles.add(title);
        messages.add(message);
        buttons.add(button1);
        icons.push_back(iconType);
        return LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType, numButtons,
                                                 associatedComponent);
    }

    juce::StringArray titles, messages, buttons;
    std::vector<juce::MessageBoxIconType> icons;
};

void closeModalWindows()
{
    auto& modals = *juce::ModalComponentManager::getInstance();
    // Ending the modal state leaves the rest of the clean-up to the message queue, so messages are
    // pumped before the next window is taken.
    while (modals.getNumModalComponents() > 0)
    {
        modals.getModalComponent(0)->exitModalState(0);
        pumpMessages(20);
    }
}
} // namespace

TEST(NewVersionNotice, ShownFromTheFetchThreadOnlyWhenANewerVersionIsListed)
{
    const Watchdog watchdog(std::chrono::seconds(20));
    const struct
    {
        const char* listed;
        bool switchedOn;
        bool shown;
    } cases[] = { { "1.0.0.17", true, true }, { "1.0.0.16", true, false } }; // the full rules: UpdateCheck's table

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.listed) + (c.switchedOn ? " on" : " off"));
        RecordingLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);

        juce::PropertySet settings;
        settings.setValue(SettingKeys::notifyNewApp, c.switchedOn);
        bool posted = false;
        // The check runs on a worker thread, as inside the connection's broadcast; it must not wait
        // for the message thread, which is not pumping meanwhile.
        std::thread fetchThread([&] {
            posted = checkForNewAppVersion(settings, { "Pedalforge", c.listed, "" }, "1.0.0.16");
        });
        // Joining before any pumping proves that the check does not wait for the message thread,
        // and makes the worker's write to posted visible here.
        fetchThread.join();
        pumpMessages(200);

        EXPECT_EQ(posted, c.shown);
        if (c.shown)
        {
            // Comparing whole arrays also checks the count: a second alert would add an entry and
            // fail.
            EXPECT_EQ(lookAndFeel.titles, juce::StringArray("Cabvault for VT-60CX+"));
            EXPECT_EQ(lookAndFeel.messages,
                      juce::StringArray("A new version of KORO Cabvault for VT-60CX+ is available on our web site."));
            EXPECT_EQ(lookAndFeel.buttons, juce::StringArray(juce::translate("OK")));
            EXPECT_EQ(lookAndFeel.icons, std::vector { juce::MessageBoxIconType::NoIcon });
            EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
        }
        else
            EXPECT_TRUE(lookAndFeel.titles.isEmpty());

        // The order matters: windows first, then the default look, because JUCE expects nothing to
        // use a look any more when it is destroyed, here at the end of the iteration.
        closeModalWindows();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}
