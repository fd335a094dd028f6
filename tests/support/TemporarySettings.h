#pragma once

#include "support/ScopedTempFolder.h"

#include <juce_data_structures/juce_data_structures.h>

// Points the process-wide settings store at a fresh file in a temporary folder while it lives.
class TemporarySettings
{
public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    juce::PropertiesFile& get();

private:
    ScopedTempFolder folder;
};
