#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Stands for the copy an import made in the library folder. The copy already exists when the action
// is performed; undo parks it in the deletion folder (emptied when the library closes) so that a
// redo can bring it back instead of re-adding an entry whose file is gone.
class ImportedFileUndoAction : public juce::UndoableAction
{
public:
    ImportedFileUndoAction(juce::File createdFile, juce::File deletionFolder, juce::StringArray& problems);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    juce::File createdFile;
    juce::File deletionFolder;
    juce::StringArray& problems;
    bool parked = false;
};
