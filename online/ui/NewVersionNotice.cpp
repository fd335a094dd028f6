/*
 * Posts a message box about a newer program version when the settings and the fetched record call
 * for it. The overload without arguments gathers the user settings, the list record and the
 * running version and passes them to the other one, which asks shouldNotifyNewAppVersion first.
 */
#include "online/ui/NewVersionNotice.h"

#include "foundation/AppSettings.h"
#include "online/ServerConnection.h"
#include "online/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

void showNewVersionNotice()
{
    juce::MessageManager::callAsync([] {
        juce::AlertWindow::showMessageBoxAsync(
            juce::MessageBoxIconType::NoIcon, juce::translate(applicationName),
            juce::translate("A new version of KORO Cabvault for VT-60CX+ is available on our web site."), {}, nullptr,
            nullptr);
    });
}

bool checkForNewAppVersion(const juce::PropertySet& settings, const AppInfo& record, const juce::String& currentVersion)
{
    if (!shouldNotifyNewAppVersion(settings, record, currentVersion))
        return false;
    showNewVersionNotice();
    return true;
}

void checkForNewAppVersion()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    const auto* settings = getAppProperties().getUserSettings();
    // Debug builds stop here when either pointer is null; release builds go on to the test below
    // and skip the check quietly.
    jassert(application != nullptr && settings != nullptr);
    if (application == nullptr || settings == nullptr)
        return;
    checkForNewAppVersion(*settings, getServerConnection().getAppRecord(), application->getApplicationVersion());
}
