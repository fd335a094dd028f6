#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The scratch of a file moved in pieces: a file written into the pedal ("FFS Write") or one the
// pedal pushes ("Rewrite Effects"). A run that resets the transfer starts it afresh.
struct FileTransferState
{
    // The file to write, from the starting request's `source`. Kept by a restart, so a file
    // prepared before sending survives the start of its run; a start with no source leaves it.
    std::shared_ptr<const juce::MemoryBlock> source;
    // The size the starting request announced (its `param`).
    uint32_t size = 0;
    // Bytes packed into write messages (size + 1 once all are sent), or appended to a pushed file.
    uint32_t bytesDone = 0;
    // The handle from the pedal's acknowledgement of the open, repeated byte for byte.
    std::array<uint8_t, 5> handle {};
    // Why a write failed; empty while it goes well.
    std::string failure;
    // The pedal reported its storage full.
    bool storageFull = false;
    // A pushed file: the stream of the file it is received in, the file it replaces once whole,
    // whether an append, the flush or that rename failed (and why, in `failure`), and whether it
    // is in place.
    std::unique_ptr<juce::FileOutputStream> pushedFile;
    juce::File pushedDestination;
    bool pushFailed = false;
    bool pushWhole = false;

    // Everything but `source` back to the start of a transfer of `announcedSize` bytes.
    void restart(uint32_t announcedSize)
    {
        auto kept = std::move(source);
        *this = {};
        source = std::move(kept);
        size = announcedSize;
    }
};
