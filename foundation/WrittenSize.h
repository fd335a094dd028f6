#pragma once

#include <juce_core/juce_core.h>

// JUCE's file streams let a short write (a full disk, a file-size limit) pass with their status
// still ok: a write of a block of the buffer's size or more goes straight through, and a flush
// drops the result of writing out the buffer. So every write's result is checked, and a file that
// is about to replace another or be reported as written is measured against the bytes meant.

// Fails, naming the file and both sizes, unless `file` holds exactly `expectedBytes`.
juce::Result checkWrittenSize(const juce::File& file, juce::int64 expectedBytes);

// Appends `size` bytes of `data` to `out`, piece by piece, and fails with the reason at the first
// piece that does not go whole. `bytesMeant` is the size the whole file should reach, for the
// message.
juce::Result writeWhole(juce::FileOutputStream& out, const void* data, std::size_t size, juce::int64 bytesMeant);

// Flushes `out` to the disk (a sync) and fails with the reason unless that went well and its file
// now holds exactly `bytesMeant`.
juce::Result finishWholeFile(juce::FileOutputStream& out, juce::int64 bytesMeant);
