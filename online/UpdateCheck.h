#pragma once

#include "online/AppInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// A dotted version text as a number for comparison: each component, counted from the right,
// weighted with 100 to the power of its position ("1.0.0.16" gives 1000016). A component that
// does not end in digits counts 0; a sum below 0 gives 0 and one beyond the range saturates.
std::uint64_t toVersionNumber(const juce::String& text);

// Whether the new-version notice is due: the notice is switched on (settings key
// "notifyNewApp", default on) and the record's Windows version is higher than currentVersion.
bool shouldNotifyNewAppVersion(const juce::PropertySet& settings, const AppInfo& record,
                               const juce::String& currentVersion);
