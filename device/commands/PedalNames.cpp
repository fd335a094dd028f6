#include "device/commands/PedalNames.h"

#include <cstring>
#include <iterator>

namespace
{
// The base letters of U+00C0 to U+017F (Latin-1 letters and Latin Extended-A), as their
// decompositions give them, with the ligatures and letters of their own spelt out (ß as ss);
// empty for the two signs among them (multiplication and division).
constexpr juce::juce_wchar firstFolded = 0xC0;
constexpr const char* baseLetters[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",  // U+00C0
    "D", "N", "O",  "O",  "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "Th", "ss", // U+00D0
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  // U+00E0
    "d", "n", "o",  "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "A", "a", "A",  "a",  "A", "a", "C",  "c", "C", "c", "C", "c", "C", "c", "D",  "d",  // U+0100
    "D", "d", "E",  "e",  "E", "e", "E",  "e", "E", "e", "E", "e", "G", "g", "G",  "g",  // U+0110
    "G", "g", "G",  "g",  "H", "h", "H",  "h", "I", "i", "I", "i", "I", "i", "I",  "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K",  "k", "k", "L", "l", "L", "l", "L", "l",  "L",  // U+0130
    "l", "L", "l",  "N",  "n", "N", "n",  "N", "n", "n", "N", "n", "O", "o", "O",  "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R",  "r", "R", "r", "S", "s", "S", "s", "S",  "s",  // U+0150
    "S", "s", "T",  "t",  "T", "t", "T",  "t", "U", "u", "U", "u", "U", "u", "U",  "u",  // U+0160
    "U", "u", "U",  "u",  "W", "w", "Y",  "y", "Y", "Z", "z", "Z", "z", "Z", "z",  "s",  // U+0170
};
constexpr juce::juce_wchar lastFolded = firstFolded + static_cast<juce::juce_wchar>(std::size(baseLetters)) - 1;
} // namespace

bool isIRNameCharacter(juce::juce_wchar c)
{
    return c > 0 && c < 0x80 && std::strchr(irNameCharacters, static_cast<char>(c)) != nullptr;
}

std::string fitName(const std::string& name)
{
    std::string fitted = name.substr(0, irNameLength);
    fitted.resize(irNameLength, ' ');
    for (auto& c : fitted)
        if (!isIRNameCharacter(static_cast<unsigned char>(c)))
            c = ' ';
    return fitted;
}

std::string foldAccents(const std::string& name)
{
    juce::String folded;
    for (const auto c : juce::String::fromUTF8(name.c_str()))
    {
        const auto* base = c >= firstFolded && c <= lastFolded ? baseLetters[c - firstFolded] : "";
        folded << (*base != '\0' ? juce::String(base) : juce::String::charToString(c));
    }
    return folded.toStdString();
}

std::string nameForPedal(const std::string& name)
{
    return fitName(foldAccents(name));
}

bool isNameUnshowable(const std::string& name)
{
    const auto folded = juce::String::fromUTF8(foldAccents(name).c_str());
    // Only what fits into the pedal's 20 bytes counts; a name cut short is not a name lost.
    int shown = 0;
    int lost = 0;
    std::size_t bytes = 0;
    for (const auto c : folded)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor(c);
        if (bytes > irNameLength)
            break;
        if (c == ' ')
            continue;
        if (isIRNameCharacter(c))
            ++shown;
        else
            ++lost;
    }
    return shown == 0 || lost > shown;
}

std::string showableName(const std::string& name)
{
    juce::String kept;
    for (const auto c : juce::String::fromUTF8(foldAccents(name).c_str()))
        kept << (isIRNameCharacter(c) ? juce::String::charToString(c) : juce::String(" "));
    auto words = juce::StringArray::fromTokens(kept, " ", {});
    words.removeEmptyStrings();
    return words.joinIntoString(" ").toStdString();
}

juce::String describeIRNameCharacters()
{
    return TRANS("The pedal shows only the letters A to Z and a to z, the digits 0 to 9, blanks and "
                 "! % & ' + , - . = _ (accented letters become plain ones).");
}

juce::String trimmedIRName(const std::string& name)
{
    return juce::String::fromUTF8(name.c_str()).trimEnd();
}
