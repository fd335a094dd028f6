#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reading and writing "IRPool.db": the root node in the binary ValueTree stream format.

struct LibraryDatabaseRead
{
    juce::ValueTree root;     // the library read, or a new one
    juce::String problem;     // empty when the file was read or did not exist
    juce::File damagedCopy;   // where an unreadable file was moved; invalid when it could not be moved
    bool mayOverwrite = true; // false while an unreadable file could not be moved aside
};

// Reads the library from `databaseFile`. A missing file gives a new library. A file that cannot
// be read as a library is moved aside to "IRPool.db.corrupt-<time>" in the same folder, never
// overwritten, and a new library is returned with the problem and the copy's place.
LibraryDatabaseRead readLibraryDatabase(const juce::File& databaseFile);

// Writes `root` to a temporary file beside `databaseFile`, flushed to the disk, and renames it
// over the old file, so that a crash at any moment leaves the old or the new library.
juce::Result writeLibraryDatabase(const juce::ValueTree& root, const juce::File& databaseFile);

// The deepest nesting of nodes a library file may hold.
inline constexpr int maxLibraryDepth = 64;
