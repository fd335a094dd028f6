#include "foundation/WrittenSize.h"

#include "foundation/TextFill.h"

juce::Result checkWrittenSize(const juce::File& file, juce::int64 expectedBytes)
{
    const auto onDisk = file.getSize();
    if (onDisk == expectedBytes)
        return juce::Result::ok();
    return juce::Result::fail(fillIn(TRANS("only %1 of the %2 bytes of \"%3\" reached the disk"),
                                     { juce::String(onDisk), juce::String(expectedBytes), file.getFullPathName() }));
}
