/*
 * Takes a node out of its tree together with the files of its entries, and can reverse both. The
 * files are parked in the deletion folder instead of being erased, which is what lets undo() bring
 * them back. perform() moves the files first and detaches the node last, so a failed move is
 * rolled back while the tree is still untouched; undo() likewise moves the files before it adds
 * the node. The parent, the index and the moved names recorded by perform() are what undo() works
 * from.
 */
#include "ir/storage/DeletePoolItemUndoAction.h"

#include "ir/storage/FileTransfer.h"
#include "ir/storage/IRPoolNodes.h"
#include "ir/storage/IRPoolUndoManager.h"
#include "ir/storage/PoolFileNames.h"

namespace
{
// Moves the named files from one folder to the other and returns the names moved; stops at the
// first failure, which it puts into `result`.
juce::StringArray moveNamed(const juce::StringArray& names, const juce::File& from, const juce::File& to,
                            juce::Result& result)
{
    juce::StringArray moved;
    for (const auto& name : names)
    {
        result = moveReplacing(from.getChildFile(name), to.getChildFile(name));
        if (result.failed())
            break;
        moved.add(name);
    }
    return moved;
}

juce::String describe(const juce::ValueTree& node) { return "\"" + node[IRPoolIds::name].toString() + "\""; }
} // namespace

DeletePoolItemUndoAction::DeletePoolItemUndoAction(juce::ValueTree nodeToDelete, IRPoolFolders poolFolders,
                                                   juce::StringArray& problemList)
    : node(std::move(nodeToDelete)), folders(std::move(poolFolders)), problems(problemList)
{
}

bool DeletePoolItemUndoAction::perform()
{
    parent = node.getParent();
    if (!parent.isValid())
        return false;

    const auto pool = folders.getPoolFolder();
    const auto bin = folders.getDeletionFolder();
    if (const auto created = bin.createDirectory(); created.failed())
    {
        problems.add(describe(node) + " was not deleted: the folder \"" + bin.getFullPathName()
                     + "\" could not be created: " + created.getErrorMessage());
        return false;
    }

    // Entries whose file is already missing are passed over, so they can still be deleted; undo()
    // later moves back just the files that were there.
    juce::StringArray present;
    for (const auto& ir : collectIRNodes(node))
        if (const auto file = resolvePlainChild(pool, ir[IRPoolIds::filename]); file.existsAsFile())
            present.add(file.getFileName());

    // moveNamed() leaves the result alone when the list is empty, so it has to start as ok.
    auto result = juce::Result::ok();
    movedFileNames = moveNamed(present, pool, bin, result);
    if (result.failed())
    {
        auto rollback = juce::Result::ok();
        moveNamed(movedFileNames, bin, pool, rollback);
        problems.add(describe(node) + " was not deleted: " + result.getErrorMessage()
                     + (rollback.failed() ? "; putting back the files already moved failed too: " + rollback.getErrorMessage()
                                          : juce::String()));
        movedFileNames.clear();
        return false;
    }

    // Read just before the removal, so that undo() can put the node back between the same
    // neighbours.
    index = parent.indexOf(node);
    parent.removeChild(node, nullptr);
    return true;
}

bool DeletePoolItemUndoAction::undo()
{
    const auto pool = folders.getPoolFolder();
    const auto bin = folders.getDeletionFolder();
    auto result = juce::Result::ok();
    const auto restored = moveNamed(movedFileNames, bin, pool, result);
    if (result.failed())
    {
        // Reporting and keeping the entry deleted is better than showing an entry without its file.
        auto rollback = juce::Result::ok();
        moveNamed(restored, pool, bin, rollback);
        problems.add(describe(node) + " was not restored: " + result.getErrorMessage() + ". Its files stay in \""
                     + bin.getFullPathName() + "\" until the program closes."
                     + (rollback.failed() ? " " + rollback.getErrorMessage() : juce::String()));
        // A juce::UndoManager drops its whole history when an action's undo() returns false; true
        // keeps the other steps usable.
        return true;
    }
    parent.addChild(node, index, nullptr);
    return true;
}

int DeletePoolItemUndoAction::getSizeInUnits() { return poolActionSizeInUnits; }
