#pragma once

#include "foundation/FileLock.h"
#include "ir/storage/LibraryFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The copies an import makes wait in the library folder under a hidden name, ".<name>.part",
// until the library that names them "<name>" is saved; then they are renamed into place. An
// import cut short (a crash, a kill) so leaves only such files, which the next start removes.

// The hidden name under which `copy` waits.
juce::File pendingCopyOf(const juce::File& copy);

// Renames the waiting copy of `copy` into place.
juce::Result putPendingCopyInPlace(const juce::File& copy);

// The import lock of the library, held shared for as long as the returned object lives; imports
// keep it while their copies wait, so that no other program's start removes them. Null when
// another program cleans up for longer than a lock wait: then nothing may be copied.
std::shared_ptr<FileLock> holdImportLock(const LibraryFolders& folders);

// What imports cut short left: unless some program is importing, a waiting copy that the saved
// library `root` names is put in place (its program ended between the save and the rename), and
// others older than `minimumAge` are removed. Call with the library's lock held.
void cleanPendingCopies(const LibraryFolders& folders, const juce::ValueTree& root, juce::RelativeTime minimumAge);

// How old a waiting copy must be before a start removes it.
inline const juce::RelativeTime pendingCopyMinimumAge = juce::RelativeTime::seconds(30);
