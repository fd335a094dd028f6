#include "app/UiFont.h"
#include "gui/WidgetTestSupport.h"
#include "ui/FretlumeLookAndFeel.h"

#include <gtest/gtest.h>

TEST(UiFont, HeightIsClampedAndStyleKept)
{
    const std::pair<float, float> heights[] = {
        {-5.0f, 0.1f}, {0.0f, 0.1f}, {0.05f, 0.1f}, {0.1f, 0.1f}, {12.0f, 12.0f}, {10000.0f, 10000.0f}, {25000.0f, 10000.0f},
    };
    for (const auto& [asked, expected] : heights)
    {
        const auto font = makeUiFont(asked, juce::Font::bold | juce::Font::italic);
        EXPECT_FLOAT_EQ(font.getHeight(), expected) << asked;
        EXPECT_TRUE(font.isBold() && font.isItalic());
    }
}

TEST(UiFont, FacesFollowTheLanguageSetting)
{
    struct Case
    {
        juce::String language;
        juce::String uiFace;
        DefaultTypefaceNames defaults;
    };
    const DefaultTypefaceNames latin{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"};
    const juce::String japanese = "IPAGothic";
    const Case cases[] = {
        {"ja", japanese, {japanese, japanese, japanese, japanese}},
        {"en", "DejaVu Sans", latin},
        {"", "DejaVu Sans", latin},   // absent: not "ja"
        {"JA", "DejaVu Sans", latin}, // only exactly "ja" counts
        {"fr", "DejaVu Sans", latin},
    };

    const auto installed = juce::Font::findAllTypefaceNames();
    FretlumeLookAndFeel lookAndFeel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language.quoted());
        const ScopedLanguageSetting language(c.language);
        EXPECT_EQ(makeUiFont(12.0f, juce::Font::plain).getTypefaceName(), c.uiFace);

        const auto names = getDefaultTypefaceNames();
        EXPECT_EQ(names.sansSerif, c.defaults.sansSerif);
        EXPECT_EQ(names.serif, c.defaults.serif);
        EXPECT_EQ(names.monospaced, c.defaults.monospaced);
        EXPECT_EQ(names.fallback, c.defaults.fallback);
        for (const auto& face : {c.uiFace, names.sansSerif, names.serif, names.monospaced, names.fallback})
            EXPECT_TRUE(installed.contains(face)) << face << " is not installed";

        // JUCE's default names resolve through the look and feel to these faces.
        const std::pair<juce::String, juce::String> placeholders[] = {
            {juce::Font::getDefaultSansSerifFontName(), names.sansSerif},
            {juce::Font::getDefaultSerifFontName(), names.serif},
            {juce::Font::getDefaultMonospacedFontName(), names.monospaced},
        };
        for (const auto& [placeholder, face] : placeholders)
        {
            const auto typeface = lookAndFeel.getTypefaceForFont(juce::Font(placeholder, 12.0f, juce::Font::plain));
            ASSERT_NE(typeface, nullptr);
            EXPECT_EQ(typeface->getName(), face) << placeholder;
        }
    }
}

TEST(UiFont, JapaneseFaceHasJapaneseGlyphs)
{
    const ScopedLanguageSetting language("ja");
    const auto font = makeUiFont(20.0f, juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions(juce::String::fromUTF8("\xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96"), glyphs, offsets);
    ASSERT_EQ(glyphs.size(), 3);
    EXPECT_GT(offsets.getLast(), 30.0f); // three full-width glyphs, not zero-width blanks
    juce::Path outline;
    font.getTypefacePtr()->getOutlineForGlyph(glyphs[0], outline);
    EXPECT_FALSE(outline.isEmpty());
}
