#pragma once

#include "ir/storage/LibraryFolders.h"
#include "ir/storage/SharedTreeFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Where the IR in a pedal slot came from: a library entry (its file name in the library folder) or
// a file outside the library (its full path).
struct SlotSource
{
    enum class Kind
    {
        unknown,
        library,
        file
    };

    Kind kind = Kind::unknown;
    juce::String reference;
    // The pedal got a copy fitted to it, not the file itself: loading the slot again fits it again.
    bool fitted = false;

    bool isKnown() const { return kind != Kind::unknown; }
    // For lists: "library: <file name>" or the path.
    juce::String describe() const;
    bool operator==(const SlotSource& other) const = default;
};

// One user slot of a saved set: the name the pedal held and where the IR came from.
struct SetSlot
{
    int slot = 0;
    std::string pedalName; // 20 bytes, as the pedal keeps names
    SlotSource source;
};

struct SlotSet
{
    juce::String name;
    juce::Time saved;
    std::vector<SetSlot> slots;
};

// What loading a set back needs: the files to send, and the slots left alone with the reason.
struct SlotSetLoad
{
    struct Item
    {
        int slot = 0;
        juce::File file;
        std::string pedalName;
        SlotSource source;
    };
    struct LeftAlone
    {
        int slot = 0;
        std::string pedalName;
        juce::String reason;  // in English, for logs and the command-line tool
        bool unknown = false; // the set never knew where the IR came from (else: its source is gone)
    };
    std::vector<Item> items;
    std::vector<LeftAlone> leftAlone;
    // A slot of the set that is not a user slot of the pedal (a damaged or foreign file): then
    // the whole set is refused, and `items` and `leftAlone` are empty.
    std::optional<int> notUserSlot;
};

// The record, kept in "SlotSets.db" beside "IRPool.db", of which library entry or outside file
// the program sent to each user slot, and the slot sets the user saved from it. Every change is
// saved at once, atomically; a damaged file is moved aside and never overwritten. Other programs
// change the same file: every change is made under its lock to the record as it is on disk then
// (SharedTreeFile), and what is read takes in their changes first. Any thread: loads record their
// slots from worker threads.
class SlotSetStore
{
public:
    explicit SlotSetStore(LibraryFolders folders);

    // Reads the file, or starts empty. The result names a damaged file and where it went.
    juce::Result load();

    // After a load into `slot` under `pedalName` (kept as the pedal keeps it, see nameForPedal).
    juce::Result noteLoaded(int slot, const std::string& pedalName, const SlotSource& source);
    // After a rename in place: the IR and its source stay.
    juce::Result noteRenamed(int slot, const std::string& newPedalName);
    // Where the IR now in `slot` came from; unknown unless the pedal still holds the name the
    // program left there (a slot filled by something else has no source).
    SlotSource sourceOf(int slot, const std::string& pedalNameNow) const;
    // The file `source` names (which may be gone since); none for an unknown source.
    juce::File fileOf(const SlotSource& source) const;

    // The saved sets, oldest first.
    std::vector<SlotSet> getSets() const;
    std::optional<SlotSet> findSet(const juce::String& name) const;
    // Saves the user slots that hold an IR (slot table `pedalNames` from `firstUserSlot`) with
    // their sources under `name`, replacing a set of that name.
    juce::Result saveSet(const juce::String& name, const std::vector<std::string>& pedalNames, int firstUserSlot);
    juce::Result renameSet(const juce::String& oldName, const juce::String& newName);
    juce::Result deleteSet(const juce::String& name);

    // What loading `set` back into a pedal with user slots from `firstUserSlot` up to `slotCount`
    // means now: library entries and files that still exist are sent; slots whose source is gone
    // or was never known are left alone. A set naming any other slot is refused whole.
    SlotSetLoad planLoad(const SlotSet& set, int firstUserSlot, int slotCount) const;

private:
    // Runs `edit` on the record as it is on disk now, under the file's lock, and saves it; a
    // failed `edit` is returned with nothing saved.
    juce::Result change(const std::function<juce::Result()>& edit);
    // Takes in the file when another program changed it. Call with `lock` and the file's lock held.
    void readOutsideChanges() const;
    // Takes in the file when it looks changed and no program is writing it. Call with `lock` held.
    void refresh() const;
    juce::ValueTree findSetNode(const juce::String& name) const;

    const LibraryFolders folders;
    mutable std::mutex lock;
    mutable SharedTreeFile file;
    mutable juce::ValueTree root;
    juce::String saveBlockedReason;
};

// Why `data` is not a slot sets file, or an empty text. For the fuzz target and the reader.
juce::String checkSlotSetsData(const juce::MemoryBlock& data, juce::ValueTree& root);
