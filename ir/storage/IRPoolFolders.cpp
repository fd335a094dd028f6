/*
 * Derives the library's folders and files from one program folder by appending fixed names. These
 * functions only compute paths, so whoever writes to a folder must create it first.
 */
#include "ir/storage/IRPoolFolders.h"

IRPoolFolders::IRPoolFolders(juce::File folder) : programFolder(std::move(folder)) {}

IRPoolFolders IRPoolFolders::forCurrentUser()
{
    return IRPoolFolders(
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Cabvault for VT-60CX+"));
}

juce::File IRPoolFolders::getPoolFolder() const
{
    return programFolder.getChildFile("ImpulseResponses");
}

juce::File IRPoolFolders::getDeletionFolder() const
{
    return programFolder.getChildFile("Temp");
}

juce::File IRPoolFolders::getExportFolder() const
{
    // Lies inside the pool folder, whereas the deletion folder of the same name lies beside it:
    // "ImpulseResponses/Temp" against "Temp".
    return getPoolFolder().getChildFile("Temp");
}

juce::File IRPoolFolders::getDatabaseFile() const
{
    return getPoolFolder().getChildFile("IRPool.db");
}

juce::File IRPoolFolders::getSlotSetsFile() const
{
    return getPoolFolder().getChildFile("SlotSets.db");
}

juce::File getPoolFolder()
{
    return IRPoolFolders::forCurrentUser().getPoolFolder();
}
