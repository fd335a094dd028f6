/*
 * Reads and writes the library through the general tree file routines, passing the name used for
 * it in messages.
 */
#include "ir/storage/LibraryDatabase.h"

#include "ir/storage/LibraryNodes.h"
#include "ir/storage/TreeFile.h"

LibraryDatabaseRead readLibraryDatabase(const juce::File& databaseFile)
{
    auto read = readTreeFile(databaseFile, LibraryIds::libraryRoot, maxLibraryDepth, TRANS("IR library"));
    // Replaces an invalid root with a new library while keeping the read's problem and
    // `mayOverwrite` for the caller.
    return { read.root.isValid() ? read.root : makeLibraryRoot(), read.problem, read.damagedCopy, read.mayOverwrite };
}

juce::Result writeLibraryDatabase(const juce::ValueTree& root, const juce::File& databaseFile)
{
    return writeTreeFile(root, databaseFile, TRANS("IR library"));
}
