#pragma once

#include "ir/storage/EntryLoudness.h"
#include "ir/storage/FolderImport.h"
#include "ir/storage/LibraryFolders.h"
#include "ir/storage/LibraryUndoManager.h"
#include "ir/storage/Serializable.h"
#include "ir/storage/SharedTreeFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>

// The IR library: a tree of "IR" entries and "IRGroup" groups under a "PoolRoot", the WAV files
// it refers to in the library folder, and the file "IRPool.db" that keeps it. Every operation that
// changes the library is one undo transaction and ends by saving the library; the returned
// result lists what went wrong (files that could not be copied or moved, a failed save), for
// the user to be told. Views observe getRoot() as a juce::ValueTree and call these operations;
// they do not save on their own. Message thread only.
//
// Other programs (a second window, the command-line tool) change the same file. Every operation
// holds the file's lock from reading to saving: it first takes in what others saved meanwhile
// (refreshLibraryTree, which keeps the nodes that views and the operation's arguments hold), then
// applies itself to that and saves, so that no program's change is lost. Taking in an outside
// change ends the undo history. Imported copies wait under hidden names until the library naming
// them is saved (PendingCopies).
class IRLibrary : public Serializable
{
public:
    explicit IRLibrary(LibraryFolders folders, juce::UndoManager& undoManager = ::getUndoManager());

    // Forgets the undo history (its actions refer to this library) and deletes the deletion
    // folder if this library put files there, which makes deletions final. A library that never
    // deleted or undid (the command-line tool's) leaves the folder to the program that did.
    ~IRLibrary() override;

    // Saves the library as it is, after taking in what other programs saved.
    juce::Result serialize() override;

    // Creates the library folder if needed and reads "IRPool.db", or starts a new library, and
    // removes what imports cut short left (cleanPendingCopies). An
    // unreadable file is moved aside; the failure message says where, for the user to be told once.
    // The root is a new tree afterwards (and the undo history empty): views take getRoot() then.
    juce::Result deserialize() override;

    // Where an unreadable "IRPool.db" was moved by deserialize, or an invalid file.
    juce::File getDamagedLibraryCopy() const { return damagedCopy; }

    juce::ValueTree getRoot() const { return root; }
    juce::UndoManager& getUndoManager() { return undoManager; }
    const LibraryFolders& getFolders() const { return folders; }

    // Imports WAV files: one file becomes one entry beside the first selected node (or in the root
    // at `insertIndex`), several become a new group named `groupName`, or "New IR Group <n>" when
    // it is empty. Files that cannot be copied are left out and named in the result.
    juce::Result importFiles(const juce::Array<juce::File>& files, int insertIndex, const juce::String& groupName,
                             const juce::Array<juce::ValueTree>& selectedNodes);

    // Adds what copyForImport copied as one undoable step, saved once: the loose files as
    // importFiles places them (no group when only folders were imported), then one group per
    // folder at the top level, where a group of loose files would go. Problems of the copying
    // are named in the result. With `whenSaved`, the library is written and the copies are put in
    // place on a worker (a thousand renames take longer than a frame), and `whenSaved` is called
    // on the message thread with what went wrong there; getFileOf waits for the copies meanwhile.
    juce::Result addImported(const ImportedFiles& imported, int insertIndex, const juce::String& groupName,
                             const juce::Array<juce::ValueTree>& selectedNodes,
                             std::function<void(const juce::Result&)> whenSaved = {});

    // Deletes the entries of the selection (a group with all its entries), moving their files
    // into the deletion folder, then removes empty groups.
    juce::Result deleteItems(const juce::Array<juce::ValueTree>& selectedNodes);

    // Moves nodes into `target` (the root or a group) at `insertIndex`, then removes empty groups.
    juce::Result moveItems(const juce::Array<juce::ValueTree>& nodes, juce::ValueTree target, int insertIndex);

    // Sets the display name of an entry or group; an unchanged name adds nothing to the history.
    juce::Result rename(juce::ValueTree node, const juce::String& newName);

    // Keeps loudness measured off the message thread in the entries of those files, outside the
    // undo history, and saves on a worker (a large library takes longer than a frame to write).
    // The worker also waits for the file's lock, which another program may hold for long, and
    // keeps the loudness in what that program saved meanwhile. `whenSaved` is told on the
    // message thread how that save went; a library that must not be written fails at once.
    juce::Result keepMeasuredLoudness(const std::vector<MeasuredLoudness>& measured,
                                      std::function<void(const juce::Result&)> whenSaved = {});
    // Whether a save left to a worker is still under way. It holds the file's lock until it ends,
    // and whatever uses the file next waits for it.
    bool isSavingInBackground() const;

    juce::Result undo();
    juce::Result redo();

    // Takes in what other programs saved since the library was last read or saved here, if the
    // file looks changed and no program holds its lock (a timer asks again later). Returns whether
    // the tree changed; it ends the undo history then.
    bool takeInOutsideChanges();
    // Whether the file looks changed since it was last read or saved here; reads no content. Not
    // while this library writes it in the background.
    bool mayBeChangedOutside();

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
    // Saves and reports the problems collected by the operation. Call with the lock held.
    juce::Result finish();
    // The problems collected by the operation, as its result; forgets them.
    juce::Result reportProblems();
    // Runs `edit` under the file's lock on the library as it is on disk now, then saves it and
    // reports the problems collected. A failed `edit` is returned as it is, with nothing saved.
    // With `whenSaved`, the save is left to a worker (saveInBackground).
    juce::Result change(const std::function<juce::Result()>& edit,
                        std::function<void(const juce::Result&)> whenSaved = {});
    // Takes in the file if another program changed it. Call with the lock held.
    bool readOutsideChanges();
    // Writes the library and puts the copies it names in place. Call with the lock held.
    juce::Result save();
    // The same on a worker, which takes over the held lock and releases it when done; the
    // message thread then hands what went wrong to `whenSaved` (finishBackgroundSave). With
    // `measured`, the lock is not held yet: the worker waits for it and keeps `measured` in what
    // other programs saved meanwhile, which the message thread then takes in.
    void saveInBackground(std::function<void(const juce::Result&)> whenSaved,
                          std::optional<std::vector<MeasuredLoudness>> measured = {});
    // Waits for the save left to a worker and reports it; copies it could not put in place
    // because the write failed wait for the next save again.
    void finishBackgroundSave();
    // Those of `nodes` that are still in the library (taking in outside changes may drop some).
    juce::Array<juce::ValueTree> keepInLibrary(const juce::Array<juce::ValueTree>& nodes) const;

    LibraryFolders folders;
    juce::UndoManager& undoManager;
    SharedTreeFile database;
    juce::ValueTree root;
    juce::Array<juce::File> pendingCopies;       // imported copies that wait for the next save
    std::shared_ptr<FileLock> pendingImportLock; // held while they wait
    bool parkedFiles = false;                    // a deletion or an undo may have put files into the deletion folder
    juce::File damagedCopy;
    juce::String saveBlockedReason;
    juce::StringArray problems;

    // What a save on a worker did: copies are left unplaced when the write failed; what another
    // program saved, taken in there; why the file must not be written, when it found so.
    struct BackgroundSave
    {
        juce::Result outcome = juce::Result::ok();
        juce::Array<juce::File> unplacedCopies;
        std::shared_ptr<FileLock> importLock;
        juce::ValueTree takenIn;
        juce::String blockedReason;
    };
    // On the worker, with the lock held: when another program changed the file, keeps `measured`
    // in what it saved and makes that the `content` to write.
    void keepInOutsideChanges(const std::vector<MeasuredLoudness>& measured, juce::MemoryBlock& content,
                              BackgroundSave& saved);
    std::future<BackgroundSave> backgroundSave; // holds the file's lock until it ends
    std::function<void(const juce::Result&)> whenSavedInBackground;
    bool placingCopiesInBackground = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(IRLibrary)
};
