/*
 * Hands every caller the same function-local static manager.
 */
#include "ir/storage/LibraryUndoManager.h"

juce::UndoManager& getUndoManager()
{
    static juce::UndoManager manager(10, 1);
    return manager;
}
