/*
 * Brings WAV files and folder trees into the library folder in two steps. planImport() only reads
 * the disk and builds a tree of what is worth copying, counting the rest by reason;
 * copyForImport() then walks that tree and makes the copies and the matching library nodes. The
 * nodes are built outside the library, so none of this touches its tree or its undo history. Both
 * steps can be stopped by a callback: a stopped scan yields nothing to copy, while a stopped copy
 * keeps what it has. The import lock is taken before the first copy and travels with the result.
 */
#include "ir/storage/FolderImport.h"

#include "audio/WavFiles.h"
#include "foundation/FileMoves.h"
#include "foundation/TextFill.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"

#include <algorithm>

namespace
{
constexpr int maxNameTries = 1000;

// "._<name>.wav" files are the resource forks that some systems leave beside each file.
bool isHiddenItem(const juce::File& file)
{
    return file.isHidden() || file.getFileName().startsWith(".");
}

bool isWavFile(const juce::File& file)
{
    return file.hasFileExtension("wav");
}

int countFiles(const ImportPlan::Folder& folder)
{
    int count = folder.files.size();
    for (const auto& sub : folder.folders)
        count += countFiles(sub);
    return count;
}

// Reads `directory` and the folders below it; `depth` is its level below the dropped folder.
ImportPlan::Folder scanFolder(const juce::File& directory, int depth, ImportPlan& plan,
                              const std::function<bool()>& keepGoing)
{
    ImportPlan::Folder folder { directory.getFileName(), {}, {} };
    if (plan.cancelled || (keepGoing && !keepGoing()))
    {
        // The flag lives in the shared plan, so folders still to come in the recursion return at
        // once without asking keepGoing again.
        plan.cancelled = true;
        return folder;
    }
    auto children = directory.findChildFiles(juce::File::findFilesAndDirectories, false);
    // Natural order compares digits as numbers: "Cab 2" comes before "Cab 10".
    std::sort(children.begin(), children.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural(b.getFileName()) < 0;
    });
    for (const auto& child : children)
    {
        // The first test that applies decides, so each item is counted under one reason; a hidden
        // folder that is also a link counts as hidden. The depth test concerns the child's level,
        // depth + 1: with a limit of 2, folders on levels 1 and 2 are read and one on level 3 is
        // left out.
        auto& leftOut = plan.leftOut;
        if (isHiddenItem(child))
            ++leftOut.hidden;
        else if (child.isDirectory() && child.isSymbolicLink())
            ++leftOut.folderLinks;
        else if (child.isDirectory() && depth >= maxImportedFolderDepth)
            ++leftOut.tooDeep;
        else if (child.isDirectory() && !child.hasReadAccess())
            ++leftOut.unreadable;
        else if (child.isDirectory())
        {
            auto sub = scanFolder(child, depth + 1, plan, keepGoing);
            // A folder without WAV files is dropped, but what was left out inside it has already
            // been counted in the plan.
            if (countFiles(sub) > 0)
                folder.folders.push_back(std::move(sub));
        }
        else if (isWavFile(child))
            folder.files.add(child);
        else
            ++leftOut.notWav;
    }
    return folder;
}

// Copies planned files one by one and turns them into nodes, writing copies, problems and
// cancellation straight into the ImportedFiles it was given. It holds references only, so the
// folders, the result and the callback must outlive it.
class Copier
{
public:
    Copier(const LibraryFolders& libraryFolders, ImportedFiles& result, const std::function<bool(int)>& keepGoingFn)
        : folders(libraryFolders), imported(result), keepGoing(keepGoingFn)
    {}

    // The entry for a copy of `source`, or an invalid tree when it was not copied.
    juce::ValueTree copy(const juce::File& source)
    {
        // Once cancelled, every further call ends here, which lets group() run to its end without
        // copying more.
        if (imported.cancelled || (keepGoing && !keepGoing(imported.getNumCopied())))
        {
            imported.cancelled = true;
            return {};
        }
        juce::File target;
        if (const auto copied = copyIntoLibraryFolder(folders, source, target); copied.failed())
        {
            imported.problems.add(copied.getErrorMessage());
            return {};
        }
        // The final name is recorded although the file still waits under its pending one, because
        // the entry's filename must be right once the copy is in place.
        imported.copies.add(target);
        return makeIRNode(source.getFileNameWithoutExtension(), target.getFileName());
    }

    // Builds the group bottom-up, subfolders before files. The node may come back without children
    // when nothing was copied; the caller drops it then.
    juce::ValueTree group(const ImportPlan::Folder& folder)
    {
        auto node = makeGroupNode(folder.name);
        for (const auto& sub : folder.folders)
            if (auto child = group(sub); child.getNumChildren() > 0)
                node.appendChild(child, nullptr);
        for (const auto& file : folder.files)
            if (auto entry = copy(file); entry.isValid())
                node.appendChild(entry, nullptr);
        return node;
    }

private:
    const LibraryFolders& folders;
    ImportedFiles& imported;
    const std::function<bool(int)>& keepGoing;
};
} // namespace

int ImportPlan::getNumFiles() const
{
    int count = looseFiles.size();
    for (const auto& folder : folders)
        count += countFiles(folder);
    return count;
}

ImportPlan planImport(const juce::Array<juce::File>& sources, const std::function<bool()>& keepGoing)
{
    ImportPlan plan;
    for (const auto& source : sources)
    {
        // The tests for hidden items and links apply to what lies below a source, not to a folder
        // given directly. For loose files, only a name starting with "._" counts as hidden.
        if (source.isDirectory() && !source.hasReadAccess())
            ++plan.leftOut.unreadable;
        else if (source.isDirectory())
        {
            auto folder = scanFolder(source, 0, plan, keepGoing);
            if (countFiles(folder) > 0)
                plan.folders.push_back(std::move(folder));
        }
        else if (isWavFile(source) && !source.getFileName().startsWith("._"))
            plan.looseFiles.add(source);
        else if (isWavFile(source))
            ++plan.leftOut.hidden;
        else
            ++plan.leftOut.notWav;
    }
    // A partial scan must not be imported as if it were whole; the counts of what was left out
    // stay.
    if (plan.cancelled)
    {
        plan.looseFiles.clear();
        plan.folders.clear();
    }
    return plan;
}

juce::StringArray ImportLeftOut::describe() const
{
    juce::StringArray lines;
    const auto add = [&lines](int count, const juce::String& text) {
        if (count > 0)
            lines.add(fillIn(text, { juce::String(count) }));
    };
    add(notWav, TRANS("Files skipped because they are not WAV files: %1"));
    add(hidden, TRANS("Hidden files and folders left out: %1"));
    add(unreadable, TRANS("Folders left out because they cannot be read: %1"));
    add(folderLinks, TRANS("Links to folders left out: %1"));
    add(tooDeep, TRANS("Folders left out because they are nested too deep: %1"));
    return lines;
}

void ImportedFiles::discard()
{
    // The files go while the lock is still held; it is released last.
    for (const auto& copy : copies)
        pendingCopyOf(copy).deleteFile();
    copies.clear();
    looseEntries.clear();
    folderGroups.clear();
    importLock.reset();
}

ImportedFiles ImportedFiles::start(const LibraryFolders& folders)
{
    ImportedFiles imported;
    imported.importLock = holdImportLock(folders);
    if (imported.importLock == nullptr)
        imported.problems.add(
            fillIn(TRANS("Nothing was imported: another Cabvault program is cleaning up the library folder \"%1\" and "
                         "kept \"%2\" locked for too long. Try again when it is done."),
                   { folders.getLibraryFolder().getFullPathName(), folders.getImportLockFile().getFullPathName() }));
    return imported;
}

ImportedFiles copyForImport(const LibraryFolders& folders, const ImportPlan& plan,
                            const std::function<bool(int)>& keepGoing)
{
    auto imported = ImportedFiles::start(folders);
    // Filled in before the lock is checked, so the caller can report these even when nothing may
    // be copied.
    imported.looseFilesAsked = plan.looseFiles.size();
    imported.leftOut = plan.leftOut;
    imported.cancelled = plan.cancelled;
    // Copies made without the lock could be removed by another program's start.
    if (imported.importLock == nullptr)
        return imported;
    Copier copier(folders, imported, keepGoing);
    for (const auto& file : plan.looseFiles)
        if (auto entry = copier.copy(file); entry.isValid())
            imported.looseEntries.add(entry);
    for (const auto& folder : plan.folders)
        if (auto group = copier.group(folder); group.getNumChildren() > 0)
            imported.folderGroups.add(group);
    return imported;
}

juce::Result copyIntoLibraryFolder(const LibraryFolders& folders, const juce::File& source, juce::File& copy)
{
    // Cleared first, so a failure leaves no file name behind from an earlier call.
    copy = juce::File();
    if (!source.hasFileExtension("wav"))
        return juce::Result::fail(
            fillIn(TRANS("\"%1\" was not imported: it is not a WAV file"), { source.getFullPathName() }));
    // A damaged file taken in would fail every later read of it: the meter, Listen, a load.
    if (juce::String reason; !readWavFacts(source, reason))
        return juce::Result::fail(fillIn(TRANS("%1; it was not imported"), { reason }));
    // "Room.wav" taken in at millisecond 1700000000000 becomes "Room-1700000000000.wav"; if that
    // is taken, "Room-1700000000000 (2).wav" is tried next.
    const auto base = source.getFileNameWithoutExtension() + "-" + juce::String(juce::Time::currentTimeMillis());
    const auto folder = folders.getLibraryFolder();
    // Another program may pick the same name at the same moment: the copy that finds its
    // waiting name taken tries the next name.
    juce::Result copied = juce::Result::ok();
    for (int number = 1; number <= maxNameTries; ++number)
    {
        const auto target = folder.getChildFile(base + (number > 1 ? " (" + juce::String(number) + ")" : "") + ".wav");
        const auto pending = pendingCopyOf(target);
        // A waiting copy reserves its final name, so both names have to be free.
        if (target.exists() || pending.exists())
            continue;
        copied = copyToNewFile(source, pending);
        if (copied.wasOk())
        {
            copy = target;
            return copied;
        }
        // If the pending file exists now, someone else took the name and the next number may work.
        // If it does not, the copy itself failed, and another name would not help.
        if (!pending.exists())
            break;
    }
    return juce::Result::fail(
        fillIn(TRANS("\"%1\" was not imported: %2"),
               { source.getFullPathName(),
                 copied.failed() ? copied.getErrorMessage() : TRANS("no free name was found in the library folder") }));
}
