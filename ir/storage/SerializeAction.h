#pragma once

#include "ir/storage/Serializable.h"

#include <juce_data_structures/juce_data_structures.h>

// Put first in a transaction, so that undoing the transaction ends by saving the restored state.
class SerializeAction : public juce::UndoableAction
{
public:
    SerializeAction(Serializable& target, juce::StringArray& problems);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    Serializable& target;
    juce::StringArray& problems;
};
