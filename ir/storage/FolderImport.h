#pragma once

#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryFolders.h"
#include "ir/storage/PendingCopies.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

// An import of WAV files and whole folders into the library. Planning and copying touch only the
// disk, so they may run on a worker; IRLibrary::addImported then adds the result to the library on
// the message thread as one undoable step.

// What an import left out, by reason: every item is counted once (a hidden or unreadable folder
// as one item, its contents unseen).
struct ImportLeftOut
{
    int notWav = 0;      // files that are not WAV files
    int hidden = 0;      // hidden files and folders (and the "._" files some systems leave)
    int unreadable = 0;  // folders whose contents cannot be listed
    int folderLinks = 0; // links to folders, never followed
    int tooDeep = 0;     // folders nested deeper than the library keeps

    bool isEmpty() const { return notWav + hidden + unreadable + folderLinks + tooDeep == 0; }
    // One line per reason that applies, in the user's language.
    juce::StringArray describe() const;
};

// What an import found. A folder keeps its subfolders (before its files), both in name order;
// a folder holding no WAV file at any depth is left out.
struct ImportPlan
{
    struct Folder
    {
        juce::String name;
        std::vector<Folder> folders;
        juce::Array<juce::File> files;
    };

    juce::Array<juce::File> looseFiles; // WAV files given as they are
    std::vector<Folder> folders;
    ImportLeftOut leftOut;
    bool cancelled = false; // the scan was stopped: nothing is to be copied

    int getNumFiles() const;
};

// The deepest subfolder level of a dropped folder that is kept: its group sits below the library's
// root, and the entries of the deepest group one level further down, within what the library's
// reader accepts.
inline constexpr int maxImportedFolderDepth = maxLibraryDepth - 3;

// Plans the import of `sources`, files and folders. Links to folders are not followed, and
// folders deeper than the library may nest are left out; both are counted. `keepGoing` is asked
// before each folder is read: false stops the scan (a drop of a home folder can take long).
ImportPlan planImport(const juce::Array<juce::File>& sources, const std::function<bool()>& keepGoing = {});

// The copies an import made in the library folder, as library nodes not yet in the library. The
// copies wait under their hidden names (pendingCopyOf) until the library that names them is saved.
struct ImportedFiles
{
    juce::Array<juce::ValueTree> looseEntries; // "IR" nodes of the loose files copied
    int looseFilesAsked = 0;                   // how many loose files the import was given
    juce::Array<juce::ValueTree> folderGroups; // "IRGroup" nodes, one per folder, with their copies
    juce::Array<juce::File> copies;            // every copy made, by the name it will have in the library folder
    juce::StringArray problems;                // files that could not be copied, and why
    ImportLeftOut leftOut;                     // what the scan left out
    bool cancelled = false;                    // stopped before every file was copied
    std::shared_ptr<FileLock> importLock;      // held while the copies wait (holdImportLock)

    int getNumCopied() const { return copies.size(); }
    // Deletes the copies: for an import that will not be added to the library.
    void discard();
    // Starts a list of copies for `folders`, holding its import lock; when the lock cannot be had,
    // `problems` says so and nothing may be copied.
    static ImportedFiles start(const LibraryFolders& folders);
};

// Copies the planned files into the library folder in tree order. `keepGoing` is asked before each
// file with the number copied so far; false stops the import there, and what was copied is kept
// (folders that got no copy left out).
ImportedFiles copyForImport(const LibraryFolders& folders, const ImportPlan& plan,
                            const std::function<bool(int copiedSoFar)>& keepGoing = {});

// Copies a ".wav" file (any case) into the library folder for "<name>-<milliseconds since 1970>.wav"
// or a free variant of it, and sets `copy` to that file; the copy waits under the hidden name
// pendingCopyOf(copy) until putPendingCopyInPlace. Call with the import lock held (holdImportLock).
juce::Result copyIntoLibraryFolder(const LibraryFolders& folders, const juce::File& source, juce::File& copy);
