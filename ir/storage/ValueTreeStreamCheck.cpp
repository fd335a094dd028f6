/*
 * Walks the bytes of a stored tree once, front to back, building nothing, and stops at the first
 * break of the format. check() starts at the root, and node() calls itself for the children,
 * reading the parts through text(), count() and value(). These share one read position, which
 * passes only bytes known to be there, and one problem text, which fail() fills before false
 * travels back up. A checker serves one run, as the position is not reset.
 */
#include "ir/storage/ValueTreeStreamCheck.h"

namespace
{
// Value kinds of the stream format, by their marker byte.
enum Marker : juce::uint8
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

class StreamChecker
{
public:
    StreamChecker(const juce::MemoryBlock& block, int depthLimit)
        : data(static_cast<const juce::uint8*>(block.getData())), size(block.getSize()), maxDepth(depthLimit)
    {}

    juce::Result check()
    {
        if (size == 0)
            return juce::Result::fail("the file is empty");
        if (!node(1))
            return juce::Result::fail(problem);
        if (position != size)
            return juce::Result::fail(juce::String(size - position) + " bytes follow the end of the tree at byte "
                                      + juce::String(position));
        return juce::Result::ok();
    }

private:
    bool fail(const juce::String& what)
    {
        problem = "byte " + juce::String(position) + ": " + what;
        return false;
    }

    bool need(size_t count, const char* what)
    {
        // position never exceeds size, so this subtraction cannot wrap, while position + count
        // could.
        if (size - position >= count)
            return true;
        return fail(juce::String("need ") + juce::String(count) + " bytes for " + what + ", have "
                    + juce::String(size - position));
    }

    // A zero-terminated, non-empty UTF-8 text.
    bool text(const char* what)
    {
        const auto* start = data + position;
        const auto* end = static_cast<const juce::uint8*>(std::memchr(start, 0, size - position));
        if (end == nullptr)
            return fail(juce::String(what) + " has no terminating zero byte");
        if (end == start)
            return fail(juce::String(what) + " is empty");
        if (!juce::CharPointer_UTF8::isValidString(reinterpret_cast<const char*>(start), int(end - start)))
            return fail(juce::String(what) + " is not valid UTF-8");
        position += size_t(end - start) + 1;
        return true;
    }

    // Reads a compressed integer: the low 7 bits of the first byte tell how many bytes follow, the
    // top bit is the sign, and the number comes lowest byte first. So 02 2C 01 gives 0x012C = 300,
    // and a single 00 gives 0. `value` is set only on success.
    bool count(int& value, const char* what)
    {
        if (!need(1, what))
            return false;
        const auto sizeByte = data[position];
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return fail(juce::String(what) + " claims " + juce::String(numBytes) + " bytes, at most 4 are allowed");
        if ((sizeByte & 0x80) != 0)
            return fail(juce::String(what) + " is negative");
        ++position;
        if (!need(size_t(numBytes), what))
            return false;
        juce::uint32 magnitude = 0;
        for (int i = numBytes; --i >= 0;)
            magnitude = (magnitude << 8) | data[position + size_t(i)];
        position += size_t(numBytes);
        // Four bytes reach 0xFFFFFFFF, more than an int holds, so the range is tested before the
        // cast.
        if (magnitude > juce::uint32(std::numeric_limits<int>::max()))
            return fail(juce::String(what) + " is too large");
        value = int(magnitude);
        return true;
    }

    // The length includes the marker byte: the integer 7 is stored as 01 05, then 01 07 00 00 00,
    // which leaves a payload of 5 - 1 = 4 bytes. position stays on the marker until the whole
    // value has passed, so failures name that byte.
    bool value()
    {
        int length = 0;
        if (!count(length, "a value's length"))
            return false;
        // A void value has length 0 and no marker, so length - 1 below cannot become negative.
        if (length == 0)
            return true;
        if (!need(size_t(length), "a value"))
            return false;
        const auto marker = data[position];
        const auto payload = size_t(length - 1);
        const auto* start = data + position + 1;
        switch (marker)
        {
        case intMarker:
            if (payload != 4)
                return fail("an integer value needs 4 bytes, has " + juce::String(payload));
            break;
        case int64Marker:
        case doubleMarker:
            if (payload != 8)
                return fail("a 64-bit value needs 8 bytes, has " + juce::String(payload));
            break;
        case boolTrueMarker:
        case boolFalseMarker:
        case undefinedMarker:
            if (payload != 0)
                return fail("a value without payload has " + juce::String(payload) + " bytes");
            break;
        case stringMarker:
            // An empty text still has payload 1, its zero byte. Payload 0 is tested first because
            // payload - 1 would wrap.
            if (payload == 0 || start[payload - 1] != 0)
                return fail("a text value has no terminating zero byte");
            if (!juce::CharPointer_UTF8::isValidString(reinterpret_cast<const char*>(start), int(payload - 1)))
                return fail("a text value is not valid UTF-8");
            break;
        case binaryMarker:
            break;
        case arrayMarker:
            return fail("an array value, which a library never holds");
        default:
            return fail("unknown value marker " + juce::String(int(marker)));
        }
        position += size_t(length);
        return true;
    }

    bool node(int depth)
    {
        // Tested before anything is read, so the recursion goes at most one call past the limit.
        // The root has depth 1.
        if (depth > maxDepth)
            return fail("nodes nested deeper than " + juce::String(maxDepth) + " levels");
        if (!text("a node type"))
            return false;
        int numProperties = 0;
        if (!count(numProperties, "a property count"))
            return false;
        for (int i = 0; i < numProperties; ++i)
            if (!text("a property name") || !value())
                return false;
        int numChildren = 0;
        if (!count(numChildren, "a child count"))
            return false;
        // A count that is too high needs no test of its own: each child takes up bytes, so the
        // first missing one fails in text().
        for (int i = 0; i < numChildren; ++i)
            if (!node(depth + 1))
                return false;
        return true;
    }

    const juce::uint8* data;
    size_t size;
    int maxDepth;
    size_t position = 0;
    juce::String problem;
};
} // namespace

juce::Result checkValueTreeStream(const juce::MemoryBlock& data, int maxDepth)
{
    return StreamChecker(data, maxDepth).check();
}
