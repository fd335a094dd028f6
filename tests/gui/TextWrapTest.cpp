#include "ui/TextWrap.h"
#include "gui/WidgetTestSupport.h"
#include "ui/UiFont.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}
} // namespace

// Every line fits the width and together the lines hold the whole text, less the blanks at the
// breaks; English breaks between words, Japanese between characters but never before a closing
// mark, and a word too long for a line is broken where it must be.
TEST(TextWrap, LinesFitTheWidthAndBreakWhereTheLanguageAllows)
{
    const ScopedLanguageSetting language("ja"); // the face with Japanese glyphs
    const auto font = makeUiFont(16.0f, juce::Font::bold);
    // The closing mark "、" is the 13th character: at a width of 12 characters it goes down with
    // the character before it.
    const auto japanese =
        utf8("\xe3\x83\x9a\xe3\x83\x80\xe3\x83\xab\xe3\x82\x92\xe6\x8e\xa5\xe7\xb6\x9a\xe3\x81\x97\xe3\x81\xa6"
             "\xe3\x82\x82\xe8\xa6\x8b\xe3\x81\xa4\xe3\x81\x8b\xe3\x80\x81\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88"
             "\xe3\x82\x92\xe9\x81\xb8\xe3\x82\x93\xe3\x81\xa7\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84");
    const auto closingMark = utf8("\xe3\x80\x81");
    const juce::String english = "2. Please turn the KORO device OFF and then ON";
    const auto wideCharacter = font.getStringWidthFloat(japanese.substring(0, 1));

    struct Case
    {
        const char* label;
        juce::String text;
        float width;
        bool breaksAtBlanks;
    };
    const Case cases[] = {
        { "English", english, 160.0f, true },
        { "Japanese", japanese, wideCharacter * 12.5f, false },
        { "a word longer than the line", "Supercalifragilisticexpialidocious", 60.0f, false },
        { "line feeds", "One\nTwo three", 500.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto lines = wrapText(c.text, font, c.width);
        ASSERT_GT(lines.size(), 1);
        for (const auto& line : lines)
        {
            EXPECT_LE(font.getStringWidthFloat(line), c.width) << line;
            EXPECT_FALSE(line.startsWith(closingMark)) << line;
            EXPECT_EQ(line, line.trim()) << "no blanks at the ends";
        }
        EXPECT_EQ(lines.joinIntoString(c.breaksAtBlanks ? " " : ""), c.text.replace("\n", " "));
    }

    const auto words = juce::StringArray::fromTokens(english, false);
    for (const auto& line : wrapText(english, font, 160.0f))
        for (const auto& word : juce::StringArray::fromTokens(line, false))
            EXPECT_TRUE(words.contains(word)) << "a word cut: " << word;
    EXPECT_TRUE(wrapText(japanese, font, wideCharacter * 12.5f)[1].startsWith(japanese.substring(11, 13)))
        << "the closing mark keeps the character before it";
    EXPECT_EQ(wrapText("Fits", font, 500.0f), juce::StringArray("Fits"));
}
