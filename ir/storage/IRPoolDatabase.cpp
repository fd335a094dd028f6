/*
 * Binds the general tree file routines to the IR library's display name and, for reading, to its
 * root type and depth limit.
 */
#include "ir/storage/IRPoolDatabase.h"

#include "ir/storage/IRPoolNodes.h"
#include "ir/storage/TreeFile.h"

PoolDatabaseRead readPoolDatabase(const juce::File& databaseFile)
{
    auto read = readTreeFile(databaseFile, IRPoolIds::poolRoot, maxPoolDepth, TRANS("IR library"));
    // A read without a valid root still hands out a new one, so callers test `problem` and
    // `mayOverwrite`, not `root`.
    return { read.root.isValid() ? read.root : makePoolRoot(), read.problem, read.damagedCopy, read.mayOverwrite };
}

juce::Result writePoolDatabase(const juce::ValueTree& root, const juce::File& databaseFile)
{
    return writeTreeFile(root, databaseFile, TRANS("IR library"));
}
