/*
 * Names, places and clears the hidden files in which imported copies wait. An import holds the
 * import lock shared and a cleanup needs it exclusively, so a cleanup never runs during an import
 * that holds it.
 */
#include "ir/storage/PendingCopies.h"

#include "foundation/FileMoves.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/SharedTreeFile.h"

namespace
{
const juce::String prefix { "." };
const juce::String suffix { ".part" };
} // namespace

juce::File pendingCopyOf(const juce::File& copy)
{
    // "Amp.wav" waits as ".Amp.wav.part" in the same folder.
    return copy.getSiblingFile(prefix + copy.getFileName() + suffix);
}

juce::Result putPendingCopyInPlace(const juce::File& copy)
{
    return moveReplacing(pendingCopyOf(copy), copy);
}

std::shared_ptr<FileLock> holdImportLock(const LibraryFolders& folders)
{
    auto lock = std::make_shared<FileLock>(folders.getImportLockFile());
    if (lock->enter(FileLock::Mode::shared, SharedTreeFile::lockTimeoutMs).failed())
        return nullptr;
    return lock;
}

void cleanPendingCopies(const LibraryFolders& folders, const juce::ValueTree& root, juce::RelativeTime minimumAge)
{
    FileLock imports(folders.getImportLockFile());
    // Does not wait: when an import holds the lock, this cleanup is simply left out.
    if (!imports.tryEnter(FileLock::Mode::exclusive))
        return;
    const FileLockHold hold(imports);
    juce::StringArray named;
    for (const auto& ir : collectIRNodes(root))
        named.add(ir[LibraryIds::filename].toString());

    const auto libraryFolder = folders.getLibraryFolder();
    const auto now = juce::Time::getCurrentTime();
    for (const auto& file : libraryFolder.findChildFiles(juce::File::findFiles, false, prefix + "*" + suffix,
                                                         juce::File::FollowSymlinks::no))
    {
        const auto name = file.getFileName();
        // Takes the hidden name apart again: ".Amp.wav.part" gives "Amp.wav". A bare "..part"
        // gives an empty name and so no file, which leaves it to the age test.
        const auto copy =
            resolvePlainChild(libraryFolder, name.substring(prefix.length(), name.length() - suffix.length()));
        // A copy already in place is not replaced; its leftover goes by age.
        if (copy != juce::File() && named.contains(copy.getFileName()) && !copy.exists())
            putPendingCopyInPlace(copy);
        else if (now - file.getLastModificationTime() >= minimumAge)
            file.deleteFile();
    }
}
