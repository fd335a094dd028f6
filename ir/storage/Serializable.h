#pragma once

#include <juce_core/juce_core.h>

// Something that saves itself to disk and reads itself back.
class Serializable
{
public:
    virtual ~Serializable() = default;

    // Writes the whole state; a failure says which file and why.
    virtual juce::Result serialize() = 0;

    // Reads the state, or starts afresh; a failure is a message for the user.
    virtual juce::Result deserialize() = 0;
};
