/*
 * Appends a non-empty chosen name last, unless the list already has it.
 */
#include "device/transport/PedalPortNames.h"

juce::StringArray withChosenPort(juce::StringArray usualNames, const juce::String& chosenPort)
{
    if (chosenPort.isNotEmpty())
        usualNames.addIfNotAlreadyThere(chosenPort);
    return usualNames;
}
