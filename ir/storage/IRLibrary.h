#pragma once

#include "ir/storage/FolderImport.h"
#include "ir/storage/LibraryFolders.h"
#include "ir/storage/LibraryUndoManager.h"
#include "ir/storage/Serializable.h"

#include <juce_data_structures/juce_data_structures.h>

// The IR library: a tree of "IR" entries and "IRGroup" groups under a "PoolRoot", the WAV files
// it refers to in the library folder, and the file "IRPool.db" that keeps it. Every operation that
// changes the library is one undo transaction and ends by saving the library; the returned
// result lists what went wrong (files that could not be copied or moved, a failed save), for
// the user to be told. Views observe getRoot() as a juce::ValueTree and call these operations;
// they do not save on their own. Message thread only.
class IRLibrary : public Serializable
{
public:
    explicit IRLibrary(LibraryFolders folders, juce::UndoManager& undoManager = ::getUndoManager());

    // Forgets the undo history (its actions refer to this library) and deletes the deletion
    // folder, which makes deletions final.
    ~IRLibrary() override;

    juce::Result serialize() override;

    // Creates the library folder if needed and reads "IRPool.db", or starts a new library. An
    // unreadable file is moved aside; the failure message says where, for the user to be told once.
    // The root is a new tree afterwards (and the undo history empty): views take getRoot() then.
    juce::Result deserialize() override;

    // Where an unreadable "IRPool.db" was moved by deserialize, or an invalid file.
    juce::File getDamagedLibraryCopy() const { return damagedCopy; }

    juce::ValueTree getRoot() const { return root; }
    juce::UndoManager& getUndoManager() { return undoManager; }
    const LibraryFolders& getFolders() const { return folders; }

    // Copies a ".wav" file (any case) into the library folder as "<name>-<milliseconds since 1970>.wav"
    // or a free variant of it, and sets `copy` to the new file.
    juce::Result copyIntoLibrary(const juce::File& source, juce::File& copy) const;

    // Copies `source` into the library and adds an entry for it to `parent` at `index` (-1 appends),
    // as part of the current transaction. Nothing is added when the copy fails.
    juce::Result addLibraryItem(const juce::File& source, juce::ValueTree parent, int index);

    // Imports WAV files: one file becomes one entry beside the first selected node (or in the root
    // at `insertIndex`), several become a new group named `groupName`, or "New IR Group <n>" when
    // it is empty. Files that cannot be copied are left out and named in the result.
    juce::Result importFiles(const juce::Array<juce::File>& files, int insertIndex, const juce::String& groupName,
                             const juce::Array<juce::ValueTree>& selectedNodes);

    // Adds what copyForImport copied as one undoable step, saved once: the loose files as
    // importFiles places them (no group when only folders were imported), then one group per
    // folder at the top level, where a group of loose files would go. Problems of the copying
    // are named in the result.
    juce::Result addImported(const ImportedFiles& imported, int insertIndex, const juce::String& groupName,
                             const juce::Array<juce::ValueTree>& selectedNodes);

    // Deletes the entries of the selection (a group with all its entries), moving their files
    // into the deletion folder, then removes empty groups.
    juce::Result deleteItems(const juce::Array<juce::ValueTree>& selectedNodes);

    // Moves nodes into `target` (the root or a group) at `insertIndex`, then removes empty groups.
    juce::Result moveItems(const juce::Array<juce::ValueTree>& nodes, juce::ValueTree target, int insertIndex);

    // Sets the display name of an entry or group; an unchanged name adds nothing to the history.
    juce::Result rename(juce::ValueTree node, const juce::String& newName);

    juce::Result undo();
    juce::Result redo();

    // Removes the root's groups that have no children, as part of the current transaction.
    void removeEmptyGroups();

    // The entries of a selection: a selected group gives all its children, and an entry whose
    // group is selected too is listed once. A nested group is one element.
    static juce::Array<juce::ValueTree> collectSelectedIRs(const juce::Array<juce::ValueTree>& selectedNodes);

    // For the first `maxCount` selected entries (nested groups skipped): the file and the name.
    void getSelectedIRFiles(const juce::Array<juce::ValueTree>& selectedNodes, juce::Array<juce::File>& files,
                            juce::StringArray& names, int maxCount) const;

    // Fills a fresh export folder for a drag out of the application: one selected entry alone
    // becomes "<name>.wav"; anything else a folder (the selected group's name, or "New IR Group"
    // and the local time) of "<n> - <name>.wav" copies. Names are cleaned before they become file
    // names. Returns the file or folder to offer; entries whose file is missing are left out,
    // copies that fail are left out and named in `outcome`.
    juce::File exportForDrag(const juce::Array<juce::ValueTree>& selectedNodes, juce::Result& outcome) const;

    // The library file of an entry, or an invalid file when its "filename" is not a plain file name.
    juce::File getFileOf(const juce::ValueTree& irNode) const;

private:
    juce::Result finish();

    LibraryFolders folders;
    juce::UndoManager& undoManager;
    juce::ValueTree root;
    juce::File damagedCopy;
    juce::String saveBlockedReason;
    juce::StringArray problems;
};
