/*
 * Turns byte templates into MIDI messages and reads fields back out of received ones. A single
 * buffer serves both directions: the fill methods overwrite its placeholder positions before
 * sending, and a successful match overwrites them with what arrived. The positions are recorded at
 * construction, because a fill or match replaces the marker bytes. The readers then walk the
 * buffer with a caller-held cursor, which they advance past the field.
 */
#include "device/transport/SysExMessage.h"

#include "device/transport/SevenBitCodec.h"

#include <algorithm>
#include <stdexcept>

SysExMessage::SysExMessage(std::vector<uint8_t> templateBytes, bool isVariableLength, bool sysEx)
    : bytes(std::move(templateBytes)), fixedLength(bytes.size()), variableLength(isVariableLength), isSysEx(sysEx)
{
    // Indices are collected in ascending order, which the single-pass scans in matches and
    // sameShape rely on.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == placeholderByte)
            placeholders.push_back(static_cast<int32_t>(i));
}

juce::MidiMessage SysExMessage::toMidiMessage() const
{
    if (isSysEx)
        return juce::MidiMessage::createSysExMessage(bytes.data(), static_cast<int>(bytes.size()));

    switch (fixedLength)
    {
    case 0:
        jassertfalse;
        return {};
    case 1:
        return juce::MidiMessage(bytes[0]);
    case 2:
        return juce::MidiMessage(bytes[0], bytes[1]);
    default:
        return juce::MidiMessage(bytes[0], bytes[1], bytes[2]);
    }
}

bool SysExMessage::matches(const juce::MidiMessage& message)
{
    return matches(message.getRawData(), static_cast<std::size_t>(message.getRawDataSize()));
}

bool SysExMessage::matches(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return false;

    const uint8_t* payload = data;
    std::size_t n = size;

    if (data[0] == 0xF0)
    {
        if (size < 2)
            return false;
        payload = data + 1;
        // Leaves out the first and last byte, 0xF0 and 0xF7, so a 5-byte message has a payload of
        // 3.
        n = size - 2;
        if (variableLength ? n < fixedLength : n != fixedLength)
            return false;
    }
    else
    {
        if (isSysEx || n < fixedLength)
            return false;
    }

    // Placeholders accept any byte: template 10 FF 20 matches payload 10 05 20 and then holds 05
    // in the middle. Nothing is written until the whole comparison has succeeded, so a failed
    // match keeps the earlier contents.
    std::size_t nextPlaceholder = 0;
    for (std::size_t i = 0; i < fixedLength; ++i)
    {
        if (nextPlaceholder < placeholders.size() && static_cast<std::size_t>(placeholders[nextPlaceholder]) == i)
        {
            ++nextPlaceholder;
            continue;
        }
        if (payload[i] != bytes[i])
            return false;
    }

    // Literal positions already hold the received bytes, so a capture is a plain copy.
    if (variableLength)
        bytes.assign(payload, payload + n);
    else
        for (const auto p : placeholders)
            bytes[static_cast<std::size_t>(p)] = payload[p];

    return true;
}

void SysExMessage::fillFromParams(const std::array<uint8_t, 10>& params)
{
    // Placeholders beyond the tenth keep their current value; surplus params are ignored.
    for (std::size_t k = 0; k < placeholders.size() && k < params.size(); ++k)
        bytes[static_cast<std::size_t>(placeholders[k])] = params[k];
}

void SysExMessage::fillFromText(const std::string& text)
{
    for (std::size_t k = 0; k < placeholders.size(); ++k)
        bytes[static_cast<std::size_t>(placeholders[k])] = k < text.size() ? static_cast<uint8_t>(text[k]) : 0;
}

void SysExMessage::fillFromData(const std::vector<uint8_t>& data)
{
    std::size_t next = 0;
    for (const auto p : placeholders)
        bytes[static_cast<std::size_t>(p)] = next < data.size() ? data[next++] : 0;

    // Cuts off a tail left by an earlier fill or match. With two placeholders and data 1 2 3 4, a
    // variable-length message then gets 3 4 appended, while a fixed one drops them.
    bytes.resize(fixedLength);
    if (variableLength && next < data.size())
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(next), data.end());
}

std::size_t SysExMessage::payloadStart() const
{
    // A variable tail begins right after the template; otherwise the first placeholder marks the
    // start.
    if (variableLength)
        return fixedLength;
    return placeholders.empty() ? 0 : static_cast<std::size_t>(placeholders.front());
}

bool SysExMessage::sameShape(const SysExMessage& other) const
{
    // Only this template's fixed part is compared, so `other` may be longer; the size check keeps
    // the loop inside it.
    if (placeholders != other.placeholders || other.bytes.size() < fixedLength)
        return false;
    std::size_t nextPlaceholder = 0;
    for (std::size_t i = 0; i < fixedLength; ++i)
    {
        if (nextPlaceholder < placeholders.size() && static_cast<std::size_t>(placeholders[nextPlaceholder]) == i)
            ++nextPlaceholder;
        else if (bytes[i] != other.bytes[i])
            return false;
    }
    return true;
}

void SysExMessage::requireBytes(const char* prefix, std::size_t pos, std::size_t size) const
{
    // Written so that a cursor far beyond the end cannot wrap the sum around.
    if (pos > bytes.size() || size > bytes.size() - pos)
        throw SysExFieldError(prefix + std::to_string(pos + size) + ", data size: " + std::to_string(bytes.size()));
}

uint32_t SysExMessage::getUINT16_L7(std::size_t& pos) const
{
    requireBytes("ERROR: Fetching UINT16_L7 from message at pos: ", pos, 2);
    // Reached only when both bytes exist, so the cursor stays put on a throw.
    const auto value = decodeUINT16_L7(bytes.data() + pos);
    pos += 2;
    return value;
}

uint32_t SysExMessage::getUINT32_L7(std::size_t& pos) const
{
    requireBytes("ERROR: Fetching UINT32_L7 from message at pos: ", pos, 5);
    const auto value = decodeUINT32_L7(bytes.data() + pos);
    pos += 5;
    return value;
}

uint64_t SysExMessage::getUINT64_L7(std::size_t& pos) const
{
    requireBytes("ERROR: Fetching UINT64_L7 from message at pos: ", pos, 10);
    const auto value = decodeUINT64_L7(bytes.data() + pos);
    pos += 10;
    return value;
}

uint32_t SysExMessage::getUINT32(std::size_t& pos) const
{
    requireBytes("ERROR: Fetching uint32_t from message at pos: ", pos, 4);
    uint32_t value = 0;
    // Whole 8-bit bytes, most significant first, unlike the L7 readers: 00 00 01 02 gives 258.
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | bytes[pos + i];
    pos += 4;
    return value;
}

std::string SysExMessage::getSTRING(std::size_t& pos, std::size_t length) const
{
    requireBytes("ERROR: Fetching STRING from message at pos: ", pos, length);
    const auto* start = reinterpret_cast<const char*>(bytes.data() + pos);
    std::size_t n = 0;
    while (n < length && start[n] != 0)
        ++n;
    // Skips the whole field, not just the text: 41 42 00 43 with length 4 gives "AB" and moves by
    // 4.
    pos += length;
    return std::string(start, n);
}

void SysExMessage::getDATA(std::size_t& pos, uint8_t* destination, std::size_t length) const
{
    requireBytes("ERROR: Fetching DATA from message at pos: ", pos, length);
    // The destination must have room for `length` bytes.
    std::copy_n(bytes.data() + pos, length, destination);
    pos += length;
}
