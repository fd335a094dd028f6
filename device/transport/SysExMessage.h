#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A reader ran past the end of the captured bytes: the message is too short for its fields.
class SysExFieldError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A message template of the pedal's protocol: the bytes between 0xF0 and 0xF7 (or the raw
// bytes of a short channel message), where 0xFF marks a placeholder. Requests are built by
// filling the placeholders; replies are recognised by matching and their fields read from
// the captured bytes. Readers are bounds-checked and throw SysExFieldError.
class SysExMessage
{
public:
    static constexpr uint8_t placeholderByte = 0xFF;

    SysExMessage() = default;
    SysExMessage(std::vector<uint8_t> templateBytes, bool variableLength = false, bool isSysEx = true);

    juce::MidiMessage toMidiMessage() const;

    bool matches(const juce::MidiMessage& message);
    // `data` is a complete MIDI message as it arrives (with 0xF0 and 0xF7 for SysEx).
    bool matches(const uint8_t* data, std::size_t size);

    void fillFromParams(const std::array<uint8_t, 10>& params);
    void fillFromText(const std::string& text);
    void fillFromData(const std::vector<uint8_t>& data);

    std::size_t payloadStart() const;
    bool sameShape(const SysExMessage& other) const;

    uint32_t getUINT16_L7(std::size_t& pos) const;
    uint32_t getUINT32_L7(std::size_t& pos) const;
    uint64_t getUINT64_L7(std::size_t& pos) const;
    uint32_t getUINT32(std::size_t& pos) const;
    std::string getSTRING(std::size_t& pos, std::size_t length) const;
    void getDATA(std::size_t& pos, uint8_t* destination, std::size_t length = 16) const;

    std::vector<uint8_t> bytes;
    std::size_t fixedLength = 0;
    std::vector<int32_t> placeholders;
    bool variableLength = false;
    bool isSysEx = true;

private:
    void requireBytes(const char* prefix, std::size_t pos, std::size_t size) const;
};
