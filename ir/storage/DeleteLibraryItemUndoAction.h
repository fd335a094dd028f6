#pragma once

#include "ir/storage/LibraryFolders.h"

#include <juce_data_structures/juce_data_structures.h>

// Deletes one node (an entry, or a group with its entries) from its parent and moves the files of
// its entries from the library folder into the deletion folder; undo moves them back and puts the
// node back in its place. Node and files go together: when a file cannot be moved, the node
// stays where it is (or stays deleted) and the problem is reported.
class DeleteLibraryItemUndoAction : public juce::UndoableAction
{
public:
    DeleteLibraryItemUndoAction(juce::ValueTree node, LibraryFolders folders, juce::StringArray& problems);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    juce::ValueTree node;
    LibraryFolders folders;
    juce::StringArray& problems;
    juce::ValueTree parent;
    int index = -1;
    juce::StringArray movedFileNames;
};
