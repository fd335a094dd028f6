/*
 * Converts between a flat byte string and a list of MIDI messages, with 0xF7 as the separator.
 * Splitting cuts the bytes and lets the first byte of each piece decide its kind; joining writes
 * the pieces back.
 */
#include "support/FuzzMessages.h"

#include <algorithm>

namespace
{
constexpr uint8_t separator = 0xF7;

juce::MidiMessage toMessage(const uint8_t* piece, std::size_t size)
{
    const bool shortMessage = size > 0 && piece[0] >= 0xB0 && piece[0] <= 0xCF;
    if (!shortMessage)
        return juce::MidiMessage::createSysExMessage(piece, static_cast<int>(size));
    // Data bytes are masked to seven bits and missing ones read as 0, so the piece B0 85 becomes
    // B0 05 00.
    const auto dataByte = [&](std::size_t i) {
        return i < size ? static_cast<uint8_t>(piece[i] & 0x7F) : uint8_t { 0 };
    };
    if (piece[0] >= 0xC0)
        return juce::MidiMessage(piece[0], dataByte(1));
    return juce::MidiMessage(piece[0], dataByte(1), dataByte(2));
}
} // namespace

std::vector<juce::MidiMessage> splitIntoMessages(const uint8_t* data, std::size_t size)
{
    std::vector<juce::MidiMessage> messages;
    const auto* end = data + size;
    for (const auto* begin = data; begin < end;)
    {
        const auto* cut = std::find(begin, end, separator);
        messages.push_back(toMessage(begin, static_cast<std::size_t>(cut - begin)));
        // Steps over the separator: 01 F7 F7 02 gives three pieces, the middle one an empty SysEx,
        // while a trailing F7 adds none.
        begin = cut == end ? end : cut + 1;
    }
    return messages;
}

std::vector<uint8_t> joinMessages(const std::vector<juce::MidiMessage>& messages)
{
    std::vector<uint8_t> joined;
    for (const auto& message : messages)
    {
        if (!joined.empty())
            joined.push_back(separator);
        const auto* raw = message.getRawData();
        const auto size = static_cast<std::size_t>(message.getRawDataSize());
        // Drops the F0 and F7 around the body, which splitting adds again.
        if (message.isSysEx())
            joined.insert(joined.end(), raw + 1, raw + size - 1);
        else
            joined.insert(joined.end(), raw, raw + size);
    }
    return joined;
}
