/*
 * Derives the library's paths from one program folder by joining names, without checking that
 * anything exists there.
 */
#include "ir/storage/LibraryFolders.h"

LibraryFolders::LibraryFolders(juce::File folder) : programFolder(std::move(folder)) {}

LibraryFolders LibraryFolders::forCurrentUser()
{
    return LibraryFolders(
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Cabvault for VT-60CX+"));
}

juce::File LibraryFolders::getLibraryFolder() const
{
    return programFolder.getChildFile("ImpulseResponses");
}

juce::File LibraryFolders::getDeletionFolder() const
{
    return programFolder.getChildFile("Temp");
}

juce::File LibraryFolders::getExportFolder() const
{
    // Inside the library folder, so it is a different "Temp" from the deletion folder, which lies
    // beside the library.
    return getLibraryFolder().getChildFile("Temp");
}

juce::File LibraryFolders::getDatabaseFile() const
{
    return getLibraryFolder().getChildFile("IRPool.db");
}

juce::File LibraryFolders::getSlotSetsFile() const
{
    return getLibraryFolder().getChildFile("SlotSets.db");
}

// Beside the library folder, not in it: nothing that lists the library's files sees them.
juce::File LibraryFolders::getLockFileOf(const juce::File& file) const
{
    // "IRPool.db" gives ".IRPool.db.lock". Only the file's name counts, not its folder: two files
    // of the same name would share one lock.
    return programFolder.getChildFile("." + file.getFileName() + ".lock");
}

juce::File LibraryFolders::getImportLockFile() const
{
    return programFolder.getChildFile(".import.lock");
}

juce::File getLibraryFolder()
{
    return LibraryFolders::forCurrentUser().getLibraryFolder();
}
