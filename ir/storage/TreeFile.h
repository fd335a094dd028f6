#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A file that holds one tree in the binary ValueTree stream format ("IRPool.db" and the slot
// sets file), read carefully and written atomically. `what` names the file's content in
// messages, for example "IR library".

struct TreeFileRead
{
    juce::ValueTree root;     // the tree read, or invalid when there was none to read
    juce::String problem;     // empty when the file was read or did not exist
    juce::File damagedCopy;   // where an unreadable file was moved; invalid when it could not be moved
    bool mayOverwrite = true; // false while an unreadable file could not be moved aside
};

// Why `data` is not a tree of type `rootType` no deeper than `maxDepth`, or an empty text when
// `root` now holds it.
juce::String parseTreeData(const juce::MemoryBlock& data, const juce::Identifier& rootType, int maxDepth,
                           juce::ValueTree& root);

// Reads `file`. A missing file gives an invalid root and no problem. A file that cannot be read
// is moved aside to "<name>.corrupt-<time>" in the same folder, never overwritten, and the
// problem says so.
TreeFileRead readTreeFile(const juce::File& file, const juce::Identifier& rootType, int maxDepth,
                          const juce::String& what);

// Writes `root` to a temporary file beside `file`, flushed to the disk, and renames it over the
// old file, so that a crash at any moment leaves the old or the new content.
juce::Result writeTreeFile(const juce::ValueTree& root, const juce::File& file, const juce::String& what);
// The same for a tree already written to memory (writeTreeToMemory).
juce::Result writeTreeFile(const juce::MemoryBlock& content, const juce::File& file, const juce::String& what);

// `root` as the file holds it.
juce::MemoryBlock writeTreeToMemory(const juce::ValueTree& root);
