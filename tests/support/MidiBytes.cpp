/*
 * Converts between hexadecimal text, byte vectors and MIDI messages, so that tests can write and
 * compare messages as text.
 */
#include "support/MidiBytes.h"

#include <stdexcept>
#include <string>

std::vector<uint8_t> hexBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        if (text[pos] == ' ')
        {
            ++pos;
            continue;
        }
        // A single digit left at the end, as in "F0 5", throws. Spaces are skipped only between
        // pairs and are optional, so "F052" gives the same two bytes as "F0 52".
        if (pos + 2 > text.size())
            throw std::invalid_argument("odd hex text: " + std::string(text));
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(pos, 2)), nullptr, 16)));
        pos += 2;
    }
    return bytes;
}

juce::MidiMessage midiFromHex(std::string_view text)
{
    const auto bytes = hexBytes(text);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> rawBytes(const juce::MidiMessage& message)
{
    return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
}

std::string toHex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (const auto b : bytes)
    {
        if (!text.empty())
            text += ' ';
        // Padding keeps two digits per byte, which hexBytes relies on: 7 becomes "07".
        text += juce::String::toHexString(b).paddedLeft('0', 2).toUpperCase().toStdString();
    }
    return text;
}
