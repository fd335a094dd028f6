#pragma once

#include "foundation/FileLock.h"
#include "ir/storage/TreeFile.h"

#include <optional>

// A tree file that several programs change ("IRPool.db", "SlotSets.db"). A change is made under
// the lock of `lockFile`: the file is read again when another program wrote it
// since this object last read or wrote it, the change is applied to what was read, and the result
// is written (writeTreeFile). What this object last read or wrote is remembered by its bytes, so
// that no outside write goes unseen, and by the file's stamp for a cheap look from a timer.
class SharedTreeFile
{
public:
    SharedTreeFile(juce::File file, const juce::File& lockFile, juce::Identifier rootType, int maxDepth,
                   juce::String what);

    const juce::File& getFile() const { return file; }
    FileLock& getLock() { return lock; }

    // How long a change waits for another program's change to end.
    static constexpr int lockTimeoutMs = 10000;

    // The file as it is now (readTreeFile), remembered as read. Call with the lock held.
    TreeFileRead read();
    // The file when its content differs from what this object last read or wrote, or nothing.
    // Call with the lock held.
    std::optional<TreeFileRead> readIfChanged();
    // Writes `root` and remembers it as written. Call with the lock held.
    juce::Result write(const juce::ValueTree& root);
    // The same for a tree already written to memory (writeTreeToMemory), for an owner that writes
    // it on another thread: call with the lock held, and with nothing else using this object
    // meanwhile.
    juce::Result write(juce::MemoryBlock content);
    // True when the file's size, time or identity differ from when it was last read or written
    // here: another program may have changed it. Reads no content and takes no lock.
    bool mayHaveChanged() const;

private:
    struct Stamp
    {
        bool exists = false;
        juce::int64 size = 0;
        juce::int64 modified = 0;
        juce::uint64 identity = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;
    void remember(juce::MemoryBlock content);

    const juce::File file;
    const juce::Identifier rootType;
    const int maxDepth;
    const juce::String what;
    FileLock lock;
    std::optional<juce::MemoryBlock> known; // none: the file did not exist
    Stamp stamp;
};
