#pragma once

#include "ir/storage/EntryLoudness.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class IRLibrary;

// Measures the loudness of the library's entries on a background thread, once per version of a
// file, and keeps it in the library (IRLibrary::keepMeasuredLoudness). It walks the whole library
// when made and again whenever entries are added; reading the files, the slow part, happens on
// its thread, and what was measured is kept in batches on the message thread. Made, used and
// deleted on the message thread; deleting it waits for the file being read at most.
class LibraryLoudnessMeter : private juce::Thread, private juce::Timer, private juce::ValueTree::Listener
{
public:
    explicit LibraryLoudnessMeter(IRLibrary& library);
    ~LibraryLoudnessMeter() override;

    // Walks the library again soon: entries whose file changed are measured again.
    void measureChanged();
    // Whether entries wait to be measured, or what was measured waits to be kept (or written, or
    // the outcome of the write to be told).
    bool isMeasuring() const;

    // Called after measured loudness was kept in the library.
    std::function<void()> onMeasured;
    // Called when what was measured could not be saved (a full disk, a library that must not be
    // written), with why; once until a keep is saved again, as a full disk fails every keep.
    // Every failure is logged.
    std::function<void(const juce::Result&)> onKeepFailed;

    // How often what was measured is kept, and the library walked again when asked.
    static constexpr int keepPeriodMs = 500;

private:
    // One entry to look at: its file, and the file's time its kept loudness was measured at.
    struct Entry
    {
        juce::String filename;
        std::optional<juce::int64> keptFileTime;
    };

    void run() override;
    void timerCallback() override;
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { measureChanged(); }

    // Hands every entry of the library to the thread.
    void walkLibrary();
    void keepMeasured();
    // How the keep of `count` entries' loudness went, on the message thread.
    void keepEnded(const juce::Result& kept, int count);

    IRLibrary& library;
    const juce::File libraryFolder;
    juce::ValueTree watchedRoot;
    bool walkWanted = true;

    mutable std::mutex lock;
    std::vector<Entry> waiting;             // for the thread
    std::vector<MeasuredLoudness> measured; // for the message thread
    bool working = false;                   // the thread is going through entries taken from `waiting`
    bool keepFailing = false;               // the last keep was not saved
    bool keepUnder = false;                 // a keep's save has not told how it went yet

    JUCE_DECLARE_WEAK_REFERENCEABLE(LibraryLoudnessMeter)
};
