/*
 * Splits text into paragraphs at its line breaks and fits each into lines by measuring ever longer
 * pieces. wrapLine remembers the last allowed break and returns to it on overflow.
 */
#include "ui/TextWrap.h"

namespace
{
// CJK scripts, kana and full-width forms: written without blanks between words.
bool isWide(juce::juce_wchar c)
{
    return c >= 0x2E80;
}

// Marks a Japanese line never starts with.
bool isClosingMark(juce::juce_wchar c)
{
    static const juce::String marks(juce::CharPointer_UTF8(
        "\xe3\x80\x81\xe3\x80\x82\xef\xbc\x8c\xef\xbc\x8e\xe3\x83\xbb\xef\xbc\x9a\xef\xbc\x9b\xef\xbc\x9f\xef\xbc\x81"
        "\xef\xbc\x89\xe3\x80\x8d\xe3\x80\x8f\xe3\x80\x91\xe3\x83\xbc\xe3\x80\x85\xe3\x81\x81\xe3\x81\x83\xe3\x81\x85"
        "\xe3\x81\x87\xe3\x81\x89\xe3\x81\xa3\xe3\x82\x83\xe3\x82\x85\xe3\x82\x87\xe3\x82\xa1\xe3\x82\xa3\xe3\x82\xa5"
        "\xe3\x82\xa7\xe3\x82\xa9\xe3\x83\x83\xe3\x83\xa3\xe3\x83\xa5\xe3\x83\xa7"));
    return marks.containsChar(c);
}

// Whether a line may end before `text[index]`.
bool mayBreakBefore(const juce::String& text, int index)
{
    // Needs an index of at least 1, as it looks at the character before.
    const auto before = text[index - 1];
    const auto after = text[index];
    // Blanks stay with the word before them, so the break falls after the last blank.
    if (juce::CharacterFunctions::isWhitespace(after))
        return false;
    if (juce::CharacterFunctions::isWhitespace(before))
        return true;
    return (isWide(before) || isWide(after)) && !isClosingMark(after);
}

void wrapLine(const juce::String& text, const juce::Font& font, float width, juce::StringArray& lines)
{
    const int length = text.length();
    int start = 0;
    do
    {
        int end = start + 1; // a line holds one character at least
        int lastBreak = -1;
        for (int i = start + 1; i <= length; ++i)
        {
            // Trailing blanks do not count towards the width.
            if (font.getStringWidthFloat(text.substring(start, i).trimEnd()) > width)
                break;
            end = i;
            if (i == length || mayBreakBefore(text, i))
                lastBreak = i;
        }
        // With room for five characters, "ab cde" overflows with end at 5 and lastBreak at 3,
        // giving "ab" and then "cde". Without a break, the word is cut at end.
        if (end < length && lastBreak > start)
            end = lastBreak;
        // An empty paragraph also passes here once, so blank lines are kept.
        lines.add(text.substring(start, end).trimEnd());
        start = end;
        while (start < length && juce::CharacterFunctions::isWhitespace(text[start]))
            ++start;
    } while (start < length);
}
} // namespace

juce::StringArray wrapText(const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines(text))
        wrapLine(paragraph, font, width, lines);
    return lines;
}
