#include "device/commands/PedalNames.h"

#include "foundation/UnicodeText.h"

#include <cstring>

namespace
{
// Letters that are letters of their own rather than a letter with a mark, which taking marks off
// leaves as they are, in their usual Latin spelling; with Ŀ and ŉ, whose compatibility forms
// hold a sign the pedal lacks.
struct OwnLetter
{
    juce::juce_wchar letter;
    const char* spelling;
};
constexpr OwnLetter ownLetters[] = {
    { 0x00C6, "AE" }, { 0x00E6, "ae" }, { 0x00D0, "D" },  { 0x00F0, "d" },  { 0x0110, "D" },  { 0x0111, "d" },
    { 0x00D8, "O" },  { 0x00F8, "o" },  { 0x00DE, "Th" }, { 0x00FE, "th" }, { 0x00DF, "ss" }, { 0x1E9E, "SS" },
    { 0x0126, "H" },  { 0x0127, "h" },  { 0x0131, "i" },  { 0x0138, "k" },  { 0x013F, "L" },  { 0x0140, "l" },
    { 0x0141, "L" },  { 0x0142, "l" },  { 0x0149, "n" },  { 0x014A, "N" },  { 0x014B, "n" },  { 0x0152, "OE" },
    { 0x0153, "oe" }, { 0x0166, "T" },  { 0x0167, "t" },
};

juce::String spelt(juce::juce_wchar c)
{
    for (const auto& own : ownLetters)
        if (own.letter == c)
            return own.spelling;
    return juce::String::charToString(c);
}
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
    juce::String spelled;
    for (const auto c : juce::String::fromUTF8(name.c_str()))
        spelled << spelt(c);
    return withoutMarks(spelled).toStdString();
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
