#pragma once

#include <juce_core/juce_core.h>

// A fresh folder in the system's temporary folder, deleted with its content at the end of scope.
class ScopedTempFolder
{
public:
    ScopedTempFolder();
    ~ScopedTempFolder();

    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};
