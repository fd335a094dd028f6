#pragma once

#include "ir/storage/SlotSets.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What a load does with a file longer than the pedal takes: only its beginning would arrive,
// its header still claiming the full length.
enum class LongFile
{
    refuse,  // load nothing and say why
    fit,     // send a copy fitted to the pedal; the user's file is never changed
    sendAsIs // send the file itself: the pedal gets its beginning
};

// What a load says of an IR `name` that a level match left `shortfallDb` quieter than the others;
// empty under half a decibel.
juce::String makeShortfallNotice(const juce::String& name, double shortfallDb);

// One file for one slot.
struct SlotLoadRequest
{
    int slot = 0;
    juce::File file;
    std::string pedalName; // the name the slot gets, one the pedal can show
    SlotSource source;     // recorded for the slot once the pedal holds the file
    LongFile longFile = LongFile::refuse;
    // Off, the file goes unread, whatever it holds, and the pedal alone judges it.
    bool checkFile = true;
    // On, the pedal gets a copy brought to auditionLoudnessDb, as near as its peak allows, fitted to
    // the pedal; a file that cannot be read as WAV, or is silent, goes as it is. A copy that cannot
    // be written fails the load.
    bool matchLevel = false;
};

struct SlotLoadResult
{
    enum class Outcome
    {
        loaded,
        notFound,   // there is no such file
        notWav,     // not a WAV file at all: the pedal is never asked to analyse it
        tooLong,    // longer than the pedal takes, and LongFile::refuse
        notFitted,  // the fitted copy could not be made
        notMatched, // the level-matched copy could not be written
        notSent     // the pedal did not take it
    };

    Outcome outcome = Outcome::loaded;
    // Why nothing was loaded, in words the user can act on; empty after a load.
    juce::String failure;
    // The slot holds the file, but its record could not be saved: a warning, not a failure.
    juce::Result recorded = juce::Result::ok();
    // How far below auditionLoudnessDb a matched IR stayed because of its peak; 0 when it got there.
    double shortfallDb = 0;
    // How much of the end of a level-matched copy was cut for the copy to fit the pedal (its header
    // can be longer than the file's own); 0 when nothing was.
    double matchedCopyCutMs = 0;

    bool wasLoaded() const { return outcome == Outcome::loaded; }
};

// The one way a file gets into a pedal slot, for the application and the command-line tool
// alike: the file is checked for the pedal, fitted when asked, sent, and where it came from is
// recorded for the slot. Asking the user what to do stays with the caller. Any thread: a load
// blocks until the pedal has answered.
class SlotLoader
{
public:
    // Sends `file` to `slot` under `name`; false, with `failure`, when the pedal did not take it.
    using Send =
        std::function<bool(uint16_t slot, const juce::File& file, const std::string& name, std::string& failure)>;

    // `maxFileBytes` is the most of a file the pedal takes. Without a `record` (a slot list
    // without a library) nothing is recorded.
    SlotLoader(Send send, std::size_t maxFileBytes, SlotSetStore* record);

    SlotLoadResult load(const SlotLoadRequest& request) const;

private:
    // Sends the file itself, or a fitted or level-matched copy of it.
    SlotLoadResult send(const SlotLoadRequest& request, bool fitted) const;

    const Send sendToPedal;
    const std::size_t maxFileBytes;
    SlotSetStore* const record;
};
