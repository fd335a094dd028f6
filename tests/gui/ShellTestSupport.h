#pragma once

#include "device/model/Pedal.h"
#include "simulator/SimulatedPedalPorts.h"
#include "support/ScopedTempFolder.h"
#include "support/TemporarySettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A device model that finds no pedal, for the shell's components; nothing starts it.
struct UnpluggedPedal
{
    SimulatedPedalPorts ports { SimulatedPedal(), false };
    ScopedTempFolder pushedFiles;
    Pedal pedal { ports, DeviceTimings {}, pushedFiles.get() };
};

// Installs the Japanese translation shipped with the program while it lives.
class ScopedJapaneseTexts
{
public:
    ScopedJapaneseTexts();
    ~ScopedJapaneseTexts();
};

juce::File getTranslationFile();

// Runs the message loop for a while, so posted messages and async calls are delivered.
void pumpMessages(int milliseconds = 50);

int countModalComponents();

// Saves the component's picture as a PNG into the test artefacts folder.
void saveScreenshot(juce::Component& component, const juce::String& fileName);
// Saves the picture as a PNG into the test artefacts folder.
void saveArtefactImage(const juce::Image& image, const juce::String& fileName);
