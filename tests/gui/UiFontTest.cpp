/*
 * Checks which typefaces the program draws with and how the `language` setting picks them. Each
 * language case sets up its own temporary settings, then compares the names given by makeUiFont
 * and getDefaultTypefaceNames with the typefaces the look and feel resolves. A last test draws
 * glyphs, since a face's name does not show that it holds the characters.
 */
#include "ui/UiFont.h"
#include "gui/WidgetTestSupport.h"
#include "ui/AppLookAndFeel.h"

#include <gtest/gtest.h>

TEST(UiFont, HeightIsClampedAndStyleKept)
{
    // Pairs of the height asked for and the height expected, on both sides of the limits 0.1 and
    // 10000.
    const std::pair<float, float> heights[] = {
        { -5.0f, 0.1f },  { 0.0f, 0.1f },         { 0.05f, 0.1f },        { 0.1f, 0.1f },
        { 12.0f, 12.0f }, { 10000.0f, 10000.0f }, { 25000.0f, 10000.0f },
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
    const DefaultTypefaceNames latin { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans" };
    const juce::String japanese = "IPAGothic";
    const Case cases[] = {
        { "ja", japanese, { japanese, japanese, japanese, japanese } },
        { "en", "DejaVu Sans", latin },
        { "", "DejaVu Sans", latin },   // absent: not "ja"
        { "JA", "DejaVu Sans", latin }, // only exactly "ja" counts
        { "fr", "DejaVu Sans", latin },
    };

    // A juce::Font reports the name it was given even if no such face exists, so the names are
    // also looked up among the installed ones.
    const auto installed = juce::Font::findAllTypefaceNames();
    // One object serves all the cases, so faces fixed at its construction could not satisfy both
    // "ja" and "en".
    AppLookAndFeel lookAndFeel;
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
        for (const auto& face : { c.uiFace, names.sansSerif, names.serif, names.monospaced, names.fallback })
            EXPECT_TRUE(installed.contains(face)) << face << " is not installed";

        // JUCE's default names resolve through the look and feel to these faces.
        const std::pair<juce::String, juce::String> placeholders[] = {
            { juce::Font::getDefaultSansSerifFontName(), names.sansSerif },
            { juce::Font::getDefaultSerifFontName(), names.serif },
            { juce::Font::getDefaultMonospacedFontName(), names.monospaced },
        };
        for (const auto& [placeholder, face] : placeholders)
        {
            const auto typeface = lookAndFeel.getTypefaceForFont(juce::Font(placeholder, 12.0f, juce::Font::plain));
            // Stops the test here, because the next line dereferences the typeface.
            ASSERT_NE(typeface, nullptr);
            EXPECT_EQ(typeface->getName(), face) << placeholder;
        }
    }
}

namespace
{
// The outlines of the glyphs of `text` in `font`; a face without them shows one and the same
// "missing glyph" box (or nothing) for each.
std::vector<juce::Rectangle<float>> glyphBounds(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    std::vector<juce::Rectangle<float>> bounds;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        juce::Path outline;
        glyphs.getGlyph(i).createPath(outline);
        // Each glyph lies further right than the one before. Moving all of them to x = 0 lets two
        // equal "missing glyph" boxes compare equal.
        bounds.push_back(outline.getBounds().withX(0.0f));
    }
    return bounds;
}

// Compares each pair of glyphs by bounding box, so four characters make six comparisons. Different
// glyphs whose boxes happen to be equal count as the same, so the sample text needs characters of
// different extents. With fewer than two glyphs there is nothing to compare and the answer is
// false.
bool drawsDistinctGlyphs(const juce::Font& font, const juce::String& text)
{
    const auto bounds = glyphBounds(font, text);
    for (std::size_t i = 0; i < bounds.size(); ++i)
        for (std::size_t j = i + 1; j < bounds.size(); ++j)
            if (bounds[i].isEmpty() || bounds[i] == bounds[j])
                return false;
    return bounds.size() > 1;
}
} // namespace

TEST(UiFont, JapaneseFaceHasJapaneseGlyphs)
{
    const auto katakana = juce::String::fromUTF8("\xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96\xe3\x83\x8e");
    // Shows first that the measure can fail, or the success expected below would prove nothing.
    // This font names its face itself and does not depend on the language setting.
    EXPECT_FALSE(drawsDistinctGlyphs(juce::Font("DejaVu Sans", 20.0f, juce::Font::plain), katakana))
        << "a Latin face cannot tell these apart";

    const ScopedLanguageSetting language("ja");
    EXPECT_TRUE(drawsDistinctGlyphs(makeUiFont(20.0f, juce::Font::plain), katakana));
}
