/*
 * Does its work only on undo: a transaction is undone in reverse order, so the first action saves
 * last.
 */
#include "ir/storage/SerializeAction.h"

#include "ir/storage/LibraryUndoManager.h"

SerializeAction::SerializeAction(Serializable& serializable, juce::StringArray& problemList)
    : target(serializable), problems(problemList)
{}

bool SerializeAction::perform()
{
    return true;
}

bool SerializeAction::undo()
{
    if (const auto saved = target.serialize(); saved.failed())
        problems.addIfNotAlreadyThere(saved.getErrorMessage());
    // True even after a failed save, as false would make the UndoManager clear its history.
    return true;
}

int SerializeAction::getSizeInUnits()
{
    return libraryActionSizeInUnits;
}
