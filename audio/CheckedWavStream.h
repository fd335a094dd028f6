#pragma once

#include "audio/WavLayout.h"

#include <memory>

// What JUCE's WAV reader is given in place of a user's file: a plain header made from the
// checked layout (the file's own format chunk, the data chunk's checked size), then the file's
// sample bytes. The reader never sees the file's other chunks, whose sizes it would trust.
class CheckedWavStream : public juce::InputStream
{
public:
    CheckedWavStream(std::unique_ptr<juce::InputStream> file, const WavLayout& layout);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destination, int bytes) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    juce::MemoryBlock header;
    juce::int64 dataStart = 0, dataBytes = 0;
    juce::int64 position = 0;
};
