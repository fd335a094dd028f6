#include "foundation/WrittenSize.h"

juce::Result checkWrittenSize(const juce::File& file, juce::int64 expectedBytes)
{
    const auto onDisk = file.getSize();
    if (onDisk == expectedBytes)
        return juce::Result::ok();
    return juce::Result::fail(TRANS("only %1 of the %2 bytes of \"%3\" reached the disk")
                                  .replace("%1", juce::String(onDisk))
                                  .replace("%2", juce::String(expectedBytes))
                                  .replace("%3", file.getFullPathName()));
}
