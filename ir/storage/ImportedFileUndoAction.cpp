/*
 * Moves an imported copy between its place in the library and the deletion folder as its import is
 * undone and redone. `parked` records which side holds the file, and both directions rely on it.
 * Failed moves are added to a problem list owned by the caller, which must outlive the action.
 */
#include "ir/storage/ImportedFileUndoAction.h"

#include "foundation/FileMoves.h"
#include "foundation/TextFill.h"
#include "ir/storage/LibraryUndoManager.h"

ImportedFileUndoAction::ImportedFileUndoAction(juce::File file, juce::File folder, juce::StringArray& problemList)
    : createdFile(std::move(file)), deletionFolder(std::move(folder)), problems(problemList)
{}

bool ImportedFileUndoAction::perform()
{
    if (!parked)
        return true;
    // A redo: the entry may only come back together with its file.
    if (const auto moved = moveReplacing(deletionFolder.getChildFile(createdFile.getFileName()), createdFile);
        moved.failed())
    {
        problems.add(fillIn(TRANS("The import of \"%1\" could not be redone: %2"),
                            { createdFile.getFileName(), moved.getErrorMessage() }));
        return false;
    }
    parked = false;
    return true;
}

bool ImportedFileUndoAction::undo()
{
    // With no file to park, `parked` stays false, so a later redo succeeds without moving
    // anything.
    if (!createdFile.existsAsFile())
        return true;
    juce::Result moved = deletionFolder.createDirectory();
    if (moved.wasOk())
        moved = moveReplacing(createdFile, deletionFolder.getChildFile(createdFile.getFileName()));
    if (moved.failed())
        problems.add(fillIn(TRANS("The copy \"%1\" of an undone import stays in the pool folder: %2"),
                            { createdFile.getFullPathName(), moved.getErrorMessage() }));
    else
        parked = true;
    // Succeeds even when the move failed: the copy is then still in place and `parked` is false,
    // so a redo needs no move.
    return true;
}

int ImportedFileUndoAction::getSizeInUnits()
{
    return libraryActionSizeInUnits;
}
