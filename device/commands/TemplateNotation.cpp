/*
 * Reads the text from left to right, one blank-separated token at a time, collecting bytes and two
 * end flags, and builds the message only once the whole text has passed.
 */
#include "device/commands/TemplateNotation.h"

#include <stdexcept>
#include <string>

SysExMessage parseTemplate(std::string_view notation)
{
    std::vector<uint8_t> bytes;
    bool variableLength = false;
    bool isSysEx = true;

    std::size_t pos = 0;
    while (pos < notation.size())
    {
        if (notation[pos] == ' ')
        {
            ++pos;
            continue;
        }
        // For the last token find() returns npos, which min() turns into the text's length.
        const auto end = std::min(notation.find(' ', pos), notation.size());
        const auto token = notation.substr(pos, end - pos);
        // Always throws, so pos still holds the token's start, counted from 0.
        const auto fail = [&](const char* why) {
            throw std::invalid_argument("template \"" + std::string(notation) + "\", position " + std::to_string(pos)
                                        + ": " + why + " \"" + std::string(token) + "\"");
        };

        // Either marker ends the template, so "+" and "(short)" cannot be combined.
        if (variableLength || !isSysEx)
            fail("nothing may follow the end marker, found");
        if (token == "+")
            variableLength = true;
        else if (token == "(short)")
            isSysEx = false;
        else if (token == "xx")
            bytes.push_back(SysExMessage::placeholderByte);
        else if (token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0]))
                 && std::isxdigit(static_cast<unsigned char>(token[1])))
            bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(token), nullptr, 16)));
        else
            fail("expected two hex digits, \"xx\", \"+\" or \"(short)\", found");
        pos = end;
    }
    // Reached by an empty or all-blank text and by a marker alone, such as "+".
    if (bytes.empty())
        throw std::invalid_argument("template \"" + std::string(notation) + "\" has no bytes");
    return SysExMessage(std::move(bytes), variableLength, isSysEx);
}
