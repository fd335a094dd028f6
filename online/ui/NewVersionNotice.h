#pragma once

#include "online/AppInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// Shows the new-version message box. Callable from any thread: the box is posted to the
// message thread without waiting, so a caller inside a listener broadcast never blocks on it.
void showNewVersionNotice();

// The check run when the server connection has fetched a fresh version list: shows the notice
// when it is switched on and the record's Windows version is higher than currentVersion.
// Returns whether the notice was posted.
bool checkForNewAppVersion(const juce::PropertySet& settings, const AppInfo& record,
                           const juce::String& currentVersion);

// The same with this program's settings, its list record and its version.
void checkForNewAppVersion();
