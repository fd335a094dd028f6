#pragma once

#include <juce_core/juce_core.h>

// The folders of the IR library. The program folder is injectable so that tests work in a
// temporary folder; the program itself uses forCurrentUser().
class IRPoolFolders
{
public:
    explicit IRPoolFolders(juce::File programFolder);

    // Documents/"Cabvault for VT-60CX+", computed afresh on each call.
    static IRPoolFolders forCurrentUser();

    juce::File getProgramFolder() const { return programFolder; }
    juce::File getPoolFolder() const;     // the copied WAV files and "IRPool.db"
    juce::File getDeletionFolder() const; // files of deleted entries while their deletion can be undone
    juce::File getExportFolder() const;   // copies made for a drag out of the application
    juce::File getDatabaseFile() const;   // "IRPool.db"
    juce::File getSlotSetsFile() const;   // "SlotSets.db": where the pedal's slots came from, and saved slot sets

private:
    juce::File programFolder;
};

// The pool folder of the current user.
juce::File getPoolFolder();
