/*
 * Deletes a library entry so that it can be brought back: its files move to a deletion folder and
 * its node leaves the tree. perform() records the parent, the position and the names moved, and
 * undo() relies on these, so it must follow a successful perform(). Both move the files first and
 * touch the tree only when every move succeeded; otherwise they try to move back what was already
 * moved and add a text to `problems`.
 */
#include "ir/storage/DeleteLibraryItemUndoAction.h"

#include "foundation/FileMoves.h"
#include "foundation/TextFill.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/LibraryUndoManager.h"

namespace
{
// Moves the named files from one folder to the other and returns the names moved; stops at the
// first failure, which it puts into `result`.
juce::StringArray moveNamed(const juce::StringArray& names, const juce::File& from, const juce::File& to,
                            juce::Result& result)
{
    // Holds only completed moves, which is what a rollback needs: if the second of three files
    // fails, the list has just the first and the third is never tried. With no names `result`
    // keeps its value, so callers start it as ok.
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

juce::String describe(const juce::ValueTree& node)
{
    return "\"" + node[LibraryIds::name].toString() + "\"";
}
} // namespace

DeleteLibraryItemUndoAction::DeleteLibraryItemUndoAction(juce::ValueTree nodeToDelete, LibraryFolders libraryFolders,
                                                         juce::StringArray& problemList)
    : node(std::move(nodeToDelete)), folders(std::move(libraryFolders)), problems(problemList)
{}

bool DeleteLibraryItemUndoAction::perform()
{
    // Looked up on each run, so a redo after an undo finds the node's current parent; a node
    // outside a tree cannot be deleted.
    parent = node.getParent();
    if (!parent.isValid())
        return false;

    const auto libraryFolder = folders.getLibraryFolder();
    const auto bin = folders.getDeletionFolder();
    if (const auto created = bin.createDirectory(); created.failed())
    {
        problems.add(fillIn(TRANS("%1 was not deleted: the folder \"%2\" could not be created: %3"),
                            { describe(node), bin.getFullPathName(), created.getErrorMessage() }));
        return false;
    }

    // Files missing from the disk are left out, so an entry whose file is gone can still be
    // deleted.
    juce::StringArray present;
    for (const auto& ir : collectIRNodes(node))
        if (const auto file = resolvePlainChild(libraryFolder, ir[LibraryIds::filename]); file.existsAsFile())
            present.add(file.getFileName());

    auto result = juce::Result::ok();
    movedFileNames = moveNamed(present, libraryFolder, bin, result);
    if (result.failed())
    {
        // A result of its own, so that the error that started the rollback is still there to
        // report.
        auto rollback = juce::Result::ok();
        moveNamed(movedFileNames, bin, libraryFolder, rollback);
        auto problem = fillIn(TRANS("%1 was not deleted: %2"), { describe(node), result.getErrorMessage() });
        if (rollback.failed())
            problem << "; "
                    << fillIn(TRANS("putting back the files already moved failed too: %1"),
                              { rollback.getErrorMessage() });
        problems.add(problem);
        movedFileNames.clear();
        return false;
    }

    // Must be read before the removal, after which the node has no position. The null undo manager
    // keeps the tree change from being recorded as a second action beside this one.
    index = parent.indexOf(node);
    parent.removeChild(node, nullptr);
    return true;
}

bool DeleteLibraryItemUndoAction::undo()
{
    const auto libraryFolder = folders.getLibraryFolder();
    const auto bin = folders.getDeletionFolder();
    auto result = juce::Result::ok();
    const auto restored = moveNamed(movedFileNames, bin, libraryFolder, result);
    if (result.failed())
    {
        // Reporting and keeping the entry deleted is better than showing an entry without its file.
        auto rollback = juce::Result::ok();
        // Sends the files already restored back to the bin, to keep the entry's files together.
        moveNamed(restored, libraryFolder, bin, rollback);
        problems.add(fillIn(TRANS("%1 was not restored: %2. Its files stay in \"%3\" until the program closes."),
                            { describe(node), result.getErrorMessage(), bin.getFullPathName() })
                     + (rollback.failed() ? " " + rollback.getErrorMessage() : juce::String()));
        // True despite the failure, because JUCE's UndoManager clears its whole history when an
        // undo returns false.
        return true;
    }
    parent.addChild(node, index, nullptr);
    return true;
}

int DeleteLibraryItemUndoAction::getSizeInUnits()
{
    return libraryActionSizeInUnits;
}
