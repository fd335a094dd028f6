#include "foundation/WrittenSize.h"

#include "foundation/TextFill.h"

namespace
{
// Small enough that each piece passes through the stream's buffer, large enough to keep the
// number of writes low.
constexpr std::size_t pieceBytes = 4096;

// Why `out` fell short of `bytesMeant`: the system's error when there was one, otherwise the
// size that reached the disk.
juce::Result shortfall(juce::FileOutputStream& out, juce::int64 bytesMeant)
{
    if (out.getStatus().failed())
        return juce::Result::fail(fillIn(TRANS("writing \"%1\" failed: %2"),
                                         { out.getFile().getFullPathName(), out.getStatus().getErrorMessage() }));
    if (const auto whole = checkWrittenSize(out.getFile(), bytesMeant); whole.failed())
        return juce::Result::fail(whole.getErrorMessage() + " " + TRANS("(the disk may be full)"));
    return juce::Result::fail(fillIn(TRANS("\"%1\" could not be written whole"), { out.getFile().getFullPathName() }));
}
} // namespace

juce::Result checkWrittenSize(const juce::File& file, juce::int64 expectedBytes)
{
    const auto onDisk = file.getSize();
    if (onDisk == expectedBytes)
        return juce::Result::ok();
    return juce::Result::fail(fillIn(TRANS("only %1 of the %2 bytes of \"%3\" reached the disk"),
                                     { juce::String(onDisk), juce::String(expectedBytes), file.getFullPathName() }));
}

juce::Result writeWhole(juce::FileOutputStream& out, const void* data, std::size_t size, juce::int64 bytesMeant)
{
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;)
    {
        const auto piece = std::min(pieceBytes, size - done);
        if (!out.write(bytes + done, piece))
            return shortfall(out, bytesMeant);
        done += piece;
    }
    return juce::Result::ok();
}

juce::Result finishWholeFile(juce::FileOutputStream& out, juce::int64 bytesMeant)
{
    // flush() drops whether the buffer went out whole: the size on disk tells.
    out.flush();
    if (out.getStatus().failed() || out.getFile().getSize() != bytesMeant)
        return shortfall(out, bytesMeant);
    return juce::Result::ok();
}
