/*
 * Keeps the library as a tree in memory, in step with a database file that other programs may
 * change too, and keeps the audio files in step with their entries. Undoable edits run through
 * change(), which locks the file, takes in outside changes, applies the edit and saves. A save may
 * run on a worker that gets its own copy of the content; its result reaches the library through
 * finishBackgroundSave(), which must run before the next edit, save or load. Undo actions and
 * edits collect their problems in one shared list, which becomes the result of the change.
 */
#include "ir/storage/IRLibrary.h"

#include "foundation/BackgroundPriority.h"
#include "foundation/FileMoves.h"
#include "foundation/TextFill.h"
#include "ir/storage/DeleteLibraryItemUndoAction.h"
#include "ir/storage/ImportedFileUndoAction.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/LibraryRefresh.h"
#include "ir/storage/PendingCopies.h"
#include "ir/storage/SerializeAction.h"

namespace
{
// Renames waiting copies into place; the result names those that could not be.
juce::Result putPendingCopiesInPlace(const juce::Array<juce::File>& copies)
{
    // One failed rename does not stop the others, so as many entries as possible get their file.
    juce::StringArray failures;
    for (const auto& copy : copies)
        if (const auto placed = putPendingCopyInPlace(copy); placed.failed())
            failures.add(placed.getErrorMessage());
    return failures.isEmpty() ? juce::Result::ok() : juce::Result::fail(failures.joinIntoString("\n"));
}
} // namespace

// The database is set up from the member `folders`, since the parameter has been moved from by
// then.
IRLibrary::IRLibrary(LibraryFolders libraryFolders, juce::UndoManager& manager)
    : folders(std::move(libraryFolders)),
      undoManager(manager),
      database(folders.getDatabaseFile(), folders.getLockFileOf(folders.getDatabaseFile()), LibraryIds::libraryRoot,
               maxLibraryDepth, TRANS("IR library")),
      root(makeLibraryRoot())
{}

IRLibrary::~IRLibrary()
{
    // The worker uses this object's members, so it has to be done before they go.
    finishBackgroundSave();
    // The manager belongs to the caller, but its actions refer to this library and its problem
    // list. Only when they are gone can no undo ask for the parked files, which may then be
    // deleted.
    undoManager.clearUndoHistory();
    if (parkedFiles)
        folders.getDeletionFolder().deleteRecursively();
}

juce::Result IRLibrary::serialize()
{
    finishBackgroundSave();
    auto& lock = database.getLock();
    // A call made while the lock is already held comes from inside a running change, which has
    // taken in outside changes itself. Reading them again here could refresh the tree and clear
    // the history in the middle of that edit.
    const bool nested = lock.isHeld();
    if (const auto entered = lock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs); entered.failed())
        return entered;
    const FileLockHold hold(lock);
    if (!nested)
        readOutsideChanges();
    return save();
}

juce::Result IRLibrary::save()
{
    if (saveBlockedReason.isNotEmpty())
        return juce::Result::fail(saveBlockedReason);
    // On failure the waiting copies and the import lock are kept, so a later save can still put
    // the files in place.
    if (const auto written = database.write(root); written.failed())
        return written;
    // The copies get their final names only after the database that names them is written. The
    // import lock is let go last, when no copy depends on it any more.
    const auto placed = putPendingCopiesInPlace(pendingCopies);
    pendingCopies.clear();
    pendingImportLock.reset();
    return placed;
}

// Hands the save to a worker. Without `measured`, the caller must already hold the database lock,
// which the worker then releases; with `measured`, the worker takes the lock itself. Any earlier
// background save must have been finished first, because its result and callback would otherwise
// be replaced.
void IRLibrary::saveInBackground(std::function<void(const juce::Result&)> whenSaved,
                                 std::optional<std::vector<MeasuredLoudness>> measured)
{
    whenSavedInBackground = std::move(whenSaved);
    // Has to be read before the capture below empties pendingCopies.
    placingCopiesInBackground = !pendingCopies.isEmpty();
    // The tree is written to memory and the copies are taken over here, on the calling thread, so
    // later edits to the library cannot touch what the worker writes.
    backgroundSave = std::async(
        std::launch::async, [this, content = writeTreeToMemory(root), copies = std::exchange(pendingCopies, {}),
                             importLock = std::exchange(pendingImportLock, {}), measured = std::move(measured),
                             library = juce::WeakReference<IRLibrary>(this)]() mutable {
            runCallingThreadInBackground();
            BackgroundSave saved;
            auto& lock = database.getLock();
            if (measured)
            {
                saved.outcome = lock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs);
                if (saved.outcome.wasOk())
                    keepInOutsideChanges(*measured, content, saved);
            }
            // False when the worker failed to get the lock above; there is nothing to release
            // then.
            const bool locked = lock.isHeld();
            if (saved.outcome.wasOk())
                saved.outcome = database.write(std::move(content));
            // When the write or the lock failed, the copies and their import lock travel back in
            // the result, and finishBackgroundSave() queues them for the next save.
            if (saved.outcome.wasOk())
                saved.outcome = putPendingCopiesInPlace(copies);
            else
            {
                saved.unplacedCopies = std::move(copies);
                saved.importLock = std::move(importLock);
            }
            // Placed copies no longer need to be kept from another start's clean-up.
            importLock.reset();
            if (locked)
                lock.exit();
            // Told even when nothing else happens in the library meanwhile.
            juce::MessageManager::callAsync([library] {
                // The weak reference covers a library destroyed before the message arrives. If the
                // message runs before the worker has returned, finishBackgroundSave() waits for
                // it; if the result was already collected, the call does nothing.
                if (library != nullptr)
                    library->finishBackgroundSave();
            });
            return saved;
        });
}

// Runs on the worker with the lock held. If the file was changed outside, the measurements are
// added to that newer tree and it replaces `content`, since writing the older content would undo
// the other program's change. `root` is not touched from here: the tree goes back in `takenIn`,
// and finishBackgroundSave() merges it.
void IRLibrary::keepInOutsideChanges(const std::vector<MeasuredLoudness>& measured, juce::MemoryBlock& content,
                                     BackgroundSave& saved)
{
    const auto read = database.readIfChanged();
    if (!read)
        return;
    if (!read->mayOverwrite)
    {
        saved.blockedReason = read->problem;
        saved.outcome = juce::Result::fail(read->problem);
        return;
    }
    // A file gone or set aside as damaged: the library shown is written, as a save would.
    if (!read->root.isValid())
        return;
    keepLoudness(read->root, measured);
    content = writeTreeToMemory(read->root);
    saved.takenIn = read->root;
}

// Loads the library from its file, replacing the tree, the undo history and any earlier reason
// that blocked saving. When nothing usable can be read, an empty library is shown, and the
// returned result carries the problem.
juce::Result IRLibrary::deserialize()
{
    finishBackgroundSave();
    undoManager.clearUndoHistory();
    damagedCopy = juce::File();
    saveBlockedReason = {};
    if (const auto created = folders.getLibraryFolder().createDirectory(); created.failed())
    {
        root = makeLibraryRoot();
        return juce::Result::fail(fillIn(TRANS("The IR library folder \"%1\" could not be created: %2"),
                                         { folders.getLibraryFolder().getFullPathName(), created.getErrorMessage() }));
    }
    auto& lock = database.getLock();
    const auto entered = lock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs);
    auto read = database.read();
    root = read.root.isValid() ? read.root : makeLibraryRoot();
    damagedCopy = read.damagedCopy;
    // Remembered so that save() and change() do not write over a file the database says must be
    // left alone.
    if (!read.mayOverwrite)
        saveBlockedReason = read.problem;
    // Without the lock the library is still read, but waiting copies are not cleaned up, as
    // another program may be at work on them.
    if (entered.wasOk())
    {
        cleanPendingCopies(folders, root, pendingCopyMinimumAge);
        lock.exit();
    }
    return read.problem.isEmpty() ? juce::Result::ok() : juce::Result::fail(read.problem);
}

// Returns true when the shown tree was changed. The tests run from left to right, so the lock is
// tried last and is held only if the read goes ahead. tryEnter() does not wait: if another program
// has the lock, the change is left for a later call.
bool IRLibrary::takeInOutsideChanges()
{
    finishBackgroundSave();
    auto& lock = database.getLock();
    if (lock.isHeld() || !database.mayHaveChanged() || !lock.tryEnter(FileLock::Mode::exclusive))
        return false;
    const FileLockHold hold(lock);
    return readOutsideChanges();
}

// Call with the database lock held. Merges a newer file into `root` and returns true if that
// altered the tree.
bool IRLibrary::readOutsideChanges()
{
    const auto read = database.readIfChanged();
    if (!read)
        return false;
    if (!read->mayOverwrite)
        saveBlockedReason = read->problem;
    // A file gone or set aside as damaged: the library shown stays, and the next save writes it.
    if (!read->root.isValid() || !refreshLibraryTree(root, read->root))
        return false;
    // The actions in the history hold nodes and indexes from before the refresh, which may no
    // longer fit the tree.
    undoManager.clearUndoHistory();
    return true;
}

bool IRLibrary::mayBeChangedOutside()
{
    // The file is this library's own until its save ends: a timer asks again.
    if (isSavingInBackground())
        return false;
    finishBackgroundSave();
    return database.mayHaveChanged();
}

// Runs `edit` between taking in outside changes and saving, all under one lock, so no other
// program can write in between. An edit that returns a failure is not saved and should have
// changed nothing. `whenSaved` is called only if the save went to the background; the returned
// result then covers just the edit's own problems. Otherwise the result includes the save, and
// `whenSaved` is not called.
juce::Result IRLibrary::change(const std::function<juce::Result()>& edit,
                               std::function<void(const juce::Result&)> whenSaved)
{
    finishBackgroundSave();
    problems.clear();
    auto& lock = database.getLock();
    if (const auto entered = lock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs); entered.failed())
        return entered;
    readOutsideChanges();
    if (const auto refused = edit(); refused.failed())
    {
        // This path releases the lock by hand, because the hold further down would release it too
        // early for a background save.
        lock.exit();
        problems.clear();
        return refused;
    }
    // A file that must not be written is refused by the save at once.
    if (whenSaved && saveBlockedReason.isEmpty())
    {
        saveInBackground(std::move(whenSaved)); // which releases the lock
        return reportProblems();
    }
    const FileLockHold hold(lock);
    return finish();
}

juce::Result IRLibrary::importFiles(const juce::Array<juce::File>& files, int insertIndex,
                                    const juce::String& groupName, const juce::Array<juce::ValueTree>& selectedNodes)
{
    // Every file given is tried, whatever it is: what cannot be copied is named in the result.
    auto imported = ImportedFiles::start(folders);
    imported.looseFilesAsked = files.size();
    // Copies made without the import lock could be removed by another program's start.
    if (imported.importLock != nullptr)
        for (const auto& file : files)
        {
            juce::File copy;
            if (const auto copied = copyIntoLibraryFolder(folders, file, copy); copied.failed())
                imported.problems.add(copied.getErrorMessage());
            else
            {
                imported.copies.add(copy);
                imported.looseEntries.add(makeIRNode(file.getFileNameWithoutExtension(), copy.getFileName()));
            }
        }
    return addImported(imported, insertIndex, groupName, selectedNodes);
}

juce::Result IRLibrary::addImported(const ImportedFiles& imported, int insertIndex, const juce::String& groupName,
                                    const juce::Array<juce::ValueTree>& selectedNodes,
                                    std::function<void(const juce::Result&)> whenSaved)
{
    // Set by the edit itself, so it stays false only when change() could not get the lock.
    bool taken = false;
    const auto added = change(
        [&] {
            taken = true;
            // Assigned inside the edit because change() empties the list before it calls it.
            problems = imported.problems;
            pendingCopies.addArray(imported.copies);
            if (imported.importLock != nullptr)
                pendingImportLock = imported.importLock;
            undoManager.beginNewTransaction();
            // The files come first in the transaction. Undo runs backwards, so the entries leave
            // the tree before the actions for their files are undone.
            for (const auto& copy : imported.copies)
                undoManager.perform(new ImportedFileUndoAction(copy, folders.getDeletionFolder(), problems));

            // Taking in outside changes may have removed nodes the caller had selected, so only
            // those still in the tree count.
            const auto selected = keepInLibrary(selectedNodes);
            const auto first = selected.isEmpty() ? juce::ValueTree() : selected.getFirst();
            // Where new top-level groups go.
            auto groupIndex = insertIndex;
            // With no index given, new groups go before the selected top-level node or before the
            // group that holds the selected entry. If neither applies, the index stays -1, which
            // appends.
            if (first.isValid() && groupIndex == -1)
                groupIndex = first.getParent() == root ? root.indexOf(first) : root.indexOf(first.getParent());
            // The index moves on after each group, so several groups keep their order; at -1 each
            // one is appended and the order holds anyway.
            const auto addGroup = [&](const juce::ValueTree& group) {
                root.addChild(group, groupIndex, &undoManager);
                if (groupIndex >= 0)
                    ++groupIndex;
            };

            // The number asked for decides, not the number copied: a single file joins the
            // selected entry's group or the root, while three files of which one was copied still
            // get a group.
            if (imported.looseFilesAsked == 1)
            {
                auto parent = first.getParent().isValid() ? first.getParent() : root;
                const auto index =
                    (insertIndex == -1 && first.getParent().isValid()) ? parent.indexOf(first) : insertIndex;
                for (const auto& entry : imported.looseEntries)
                    parent.addChild(entry, index, &undoManager);
            }
            else if (!imported.looseEntries.isEmpty())
            {
                auto name = groupName;
                if (name.isEmpty())
                {
                    // The name uses the count before it is raised: a stored count of 4 gives "New
                    // IR Group 4" and leaves 5 for the next.
                    const int number = root[LibraryIds::groupCount];
                    root.setProperty(LibraryIds::groupCount, number + 1, nullptr); // outside the history on purpose
                    name = "New IR Group " + juce::String(number);
                }
                auto group = makeGroupNode(name);
                for (const auto& entry : imported.looseEntries)
                    group.appendChild(entry, nullptr);
                addGroup(group);
            }
            for (const auto& group : imported.folderGroups)
                addGroup(group);
            return juce::Result::ok();
        },
        std::move(whenSaved));
    // The library could not be locked: copies that no library names must not stay behind.
    if (!taken)
        for (const auto& copy : imported.copies)
            pendingCopyOf(copy).deleteFile();
    return added;
}

juce::Result IRLibrary::deleteItems(const juce::Array<juce::ValueTree>& selectedNodes)
{
    // Tells the destructor that the deletion folder is to be removed.
    parkedFiles = true;
    return change([&] {
        undoManager.beginNewTransaction();
        const auto irs = collectSelectedIRs(keepInLibrary(selectedNodes));
        // As the first action of the transaction it is undone last, after the deletions have been
        // reversed.
        undoManager.perform(new SerializeAction(*this, problems));
        for (int i = irs.size(); --i >= 0;)
            if (irs.getReference(i).getParent().isValid())
                undoManager.perform(new DeleteLibraryItemUndoAction(irs.getReference(i), folders, problems));
        removeEmptyGroups();
        return juce::Result::ok();
    });
}

juce::Result IRLibrary::moveItems(const juce::Array<juce::ValueTree>& nodes, juce::ValueTree target, int insertIndex)
{
    return change([&] {
        // Checked inside the change, because an outside change may just have removed the target
        // group.
        if (!target.isValid() || isIRNode(target) || !(target == root || target.isAChildOf(root)))
            return juce::Result::fail(TRANS("Items can only be moved into the library or one of its groups"));
        undoManager.beginNewTransaction();
        // Nodes go in from the last to the first at one index, which keeps their order; "at the
        // end" is made an index for the same reason.
        if (insertIndex < 0 || insertIndex > target.getNumChildren())
            insertIndex = target.getNumChildren();
        const auto moved = keepInLibrary(nodes);
        // Moving A and C of [A, B, C, D] to index 3: C lies before the index, so it drops to 2 and
        // C goes back in at 2. A also lies before it, so it drops to 1, which gives [B, A, C, D],
        // with both ahead of D as asked.
        for (int i = moved.size(); --i >= 0;)
        {
            auto node = moved.getReference(i);
            auto parent = node.getParent();
            // A group cannot go into itself or into something it contains.
            if (node == target || target.isAChildOf(node))
                continue;
            if (parent == target && parent.indexOf(node) < insertIndex)
                --insertIndex;
            parent.removeChild(node, &undoManager);
            target.addChild(node, insertIndex, &undoManager);
        }
        // Part of the same transaction, so one undo brings back the emptied groups along with the
        // moved nodes.
        removeEmptyGroups();
        return juce::Result::ok();
    });
}

juce::Result IRLibrary::rename(juce::ValueTree node, const juce::String& newName)
{
    return change([&] {
        if (!node.isAChildOf(root))
            return juce::Result::fail(TRANS("Only entries and groups of the library can be renamed"));
        // An unchanged name starts no transaction and so adds no step to the undo history.
        if (node[LibraryIds::name].toString() != newName)
        {
            undoManager.beginNewTransaction();
            node.setProperty(LibraryIds::name, newName, &undoManager);
        }
        return juce::Result::ok();
    });
}

// Shows the values at once and saves them in the background. It does not go through change():
// waiting for the lock is left to the worker, and the undo history stays as it is. The
// measurements go along as well, in case the worker finds a newer file to add them to. If saving
// is blocked, the values remain in memory and `whenSaved` is not called.
juce::Result IRLibrary::keepMeasuredLoudness(const std::vector<MeasuredLoudness>& measured,
                                             std::function<void(const juce::Result&)> whenSaved)
{
    finishBackgroundSave();
    keepLoudness(root, measured);
    if (saveBlockedReason.isNotEmpty())
        return juce::Result::fail(saveBlockedReason);
    saveInBackground(std::move(whenSaved), measured);
    return juce::Result::ok();
}

bool IRLibrary::isSavingInBackground() const
{
    return backgroundSave.valid() && backgroundSave.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// Collects the result of a background save, waiting for it if it still runs. Without one it does
// nothing, so it can be called freely before other work.
void IRLibrary::finishBackgroundSave()
{
    if (!backgroundSave.valid())
        return;
    // get() also makes the future invalid, so a call back into the library from `whenSaved` does
    // not collect the result twice.
    auto saved = backgroundSave.get();
    placingCopiesInBackground = false;
    if (saved.blockedReason.isNotEmpty())
        saveBlockedReason = saved.blockedReason;
    if (saved.takenIn.isValid() && refreshLibraryTree(root, saved.takenIn))
        undoManager.clearUndoHistory();
    if (!saved.unplacedCopies.isEmpty())
    {
        pendingCopies.addArray(saved.unplacedCopies);
        if (pendingImportLock == nullptr)
            pendingImportLock = saved.importLock;
    }
    // The callback is taken out before it runs, so it is called once and may itself start another
    // save.
    if (const auto whenSaved = std::exchange(whenSavedInBackground, {}))
        whenSaved(saved.outcome);
}

juce::Result IRLibrary::undo()
{
    // Undoing an import can put files in the deletion folder, so the destructor has to clear it.
    parkedFiles = true;
    return change([&] {
        undoManager.undo();
        return juce::Result::ok();
    });
}

juce::Result IRLibrary::redo()
{
    return change([&] {
        undoManager.redo();
        return juce::Result::ok();
    });
}

juce::Array<juce::ValueTree> IRLibrary::keepInLibrary(const juce::Array<juce::ValueTree>& nodes) const
{
    juce::Array<juce::ValueTree> kept;
    for (const auto& node : nodes)
        if (node.isAChildOf(root))
            kept.add(node);
    return kept;
}

// Looks at the direct children of the root. After a removal the next child slides into the same
// index, so the index advances only when a child stays.
void IRLibrary::removeEmptyGroups()
{
    for (int i = 0; i < root.getNumChildren();)
    {
        const auto child = root.getChild(i);
        if (child.getNumChildren() == 0 && isGroupNode(child))
            root.removeChild(i, &undoManager);
        else
            ++i;
    }
}

// A selected group stands for its direct children, which may be groups themselves. An entry
// selected along with its group is skipped on its own account, which keeps the group's order:
// selecting B and then its group [A, B] gives A, B rather than B, A.
juce::Array<juce::ValueTree> IRLibrary::collectSelectedIRs(const juce::Array<juce::ValueTree>& selectedNodes)
{
    juce::Array<juce::ValueTree> irs;
    for (const auto& node : selectedNodes)
    {
        if (isGroupNode(node))
        {
            for (const auto& child : node)
                irs.addIfNotAlreadyThere(child);
        }
        else if (!selectedNodes.contains(node.getParent()))
        {
            irs.addIfNotAlreadyThere(node);
        }
    }
    return irs;
}

// Fills `files` and `names` in parallel. `maxCount` limits the items looked at, so skipped ones
// count too and fewer files may come back.
void IRLibrary::getSelectedIRFiles(const juce::Array<juce::ValueTree>& selectedNodes, juce::Array<juce::File>& files,
                                   juce::StringArray& names, int maxCount) const
{
    const auto irs = collectSelectedIRs(selectedNodes);
    for (int i = 0; i < juce::jmin(maxCount, irs.size()); ++i)
    {
        const auto& ir = irs.getReference(i);
        const auto file = getFileOf(ir);
        if (ir.getNumChildren() > 0 || file == juce::File())
            continue;
        files.add(file);
        names.add(ir[LibraryIds::name]);
    }
}

// Copies the selection out under readable names and returns what to drag: a file for a single
// entry, otherwise a folder. Nested groups are flattened into that folder, with a running number
// to keep their order, such as "1 - A.wav" and "2 - B.wav". Failed copies are named in `outcome`,
// while the copies that worked are still offered.
juce::File IRLibrary::exportForDrag(const juce::Array<juce::ValueTree>& selectedNodes, juce::Result& outcome) const
{
    juce::StringArray failures;
    const auto copyOut = [&](const juce::ValueTree& ir, const juce::File& folder, const juce::String& prefix) {
        const auto source = getFileOf(ir);
        if (!source.existsAsFile())
            return juce::File();
        const auto target =
            folder.getNonexistentChildFile(prefix + cleanNameForPath(ir[LibraryIds::name], "IR"), ".wav", false);
        if (const auto copied = copyToNewFile(source, target); copied.failed())
        {
            failures.add(copied.getErrorMessage());
            return juce::File();
        }
        return target;
    };

    const auto exportFolder = folders.getExportFolder();
    // Clears out the copies of the previous export, so they do not pile up.
    exportFolder.deleteRecursively();
    if (const auto created = exportFolder.createDirectory(); created.failed())
    {
        outcome = juce::Result::fail(fillIn(TRANS("The folder \"%1\" could not be created: %2"),
                                            { exportFolder.getFullPathName(), created.getErrorMessage() }));
        return {};
    }

    juce::File offered;
    if (selectedNodes.size() == 1 && selectedNodes.getFirst().getNumChildren() == 0)
    {
        offered = copyOut(selectedNodes.getFirst(), exportFolder, {});
    }
    else
    {
        auto folderName = "New IR Group " + juce::Time::getCurrentTime().formatted("%Y%m%d %H-%M-%S");
        if (selectedNodes.size() == 1 && isGroupNode(selectedNodes.getFirst()))
            folderName = cleanNameForPath(selectedNodes.getFirst()[LibraryIds::name], folderName);
        offered = exportFolder.getChildFile(folderName);
        if (const auto created = offered.createDirectory(); created.failed())
            failures.add(fillIn(TRANS("The folder \"%1\" could not be created: %2"),
                                { offered.getFullPathName(), created.getErrorMessage() }));
        int number = 0;
        for (const auto& element : collectSelectedIRs(selectedNodes))
            for (const auto& ir :
                 element.getNumChildren() > 0 ? collectIRNodes(element) : juce::Array<juce::ValueTree> { element })
                copyOut(ir, offered, juce::String(++number) + " - ");
    }
    outcome = failures.isEmpty() ? juce::Result::ok() : juce::Result::fail(failures.joinIntoString("\n"));
    return offered;
}

juce::File IRLibrary::getFileOf(const juce::ValueTree& irNode) const
{
    // An imported entry's file may still wait under its hidden name.
    if (placingCopiesInBackground)
        backgroundSave.wait();
    return resolvePlainChild(folders.getLibraryFolder(), irNode[LibraryIds::filename]);
}

juce::Result IRLibrary::finish()
{
    // An undo action sharing the list may have reported the same failure already, so it is not
    // added twice.
    if (const auto saved = save(); saved.failed())
        problems.addIfNotAlreadyThere(saved.getErrorMessage());
    return reportProblems();
}

juce::Result IRLibrary::reportProblems()
{
    const auto result = problems.isEmpty() ? juce::Result::ok() : juce::Result::fail(problems.joinIntoString("\n"));
    problems.clear();
    return result;
}
