#pragma once

#include <juce_core/juce_core.h>

// The folders of the IR library. The program folder is injectable so that tests work in a
// temporary folder; the program itself uses forCurrentUser().
class LibraryFolders
{
public:
    explicit LibraryFolders(juce::File programFolder);

    // Documents/"Cabvault for VT-60CX+", computed afresh on each call.
    static LibraryFolders forCurrentUser();

    juce::File getProgramFolder() const { return programFolder; }
    juce::File getLibraryFolder() const;  // the copied WAV files and "IRPool.db"
    juce::File getDeletionFolder() const; // files of deleted entries while their deletion can be undone
    juce::File getExportFolder() const;   // copies made for a drag out of the application
    juce::File getDatabaseFile() const;   // "IRPool.db"
    juce::File getSlotSetsFile() const;   // "SlotSets.db": where the pedal's slots came from, and saved slot sets

    // The lock file that programs changing `file` (the library or the slot sets) take in turn.
    juce::File getLockFileOf(const juce::File& file) const;
    // The lock file that imports hold, shared, while their copies wait in the library folder.
    juce::File getImportLockFile() const;

private:
    juce::File programFolder;
};

// The library folder of the current user.
juce::File getLibraryFolder();
