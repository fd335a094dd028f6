#pragma once

#include "online/AppInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

inline constexpr const char* appVersionListName = "AppVersion.lst";

// The records of the "apps" array of an application version list, in order. Text that is not
// such a JSON object (or is nested too deeply to be a list) gives no records, never an error.
std::vector<AppInfo> parseAppVersionRecords(const juce::String& text);

// The record of this program: the first named "Pedalforge", else the first, else an empty record.
AppInfo selectAppRecord(const std::vector<AppInfo>& apps);
