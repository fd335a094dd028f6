/*
 * Runs a table of templates through fillIn and compares each result with the exact text expected,
 * covering placeholder order, values that contain placeholders, and stray percent signs.
 */
#include "foundation/TextFill.h"

#include <gtest/gtest.h>

TEST(TextFill, FillsNumberedPlaceholdersInOnePass)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::String first, second; // the values for %1 and %2
        juce::String filled;
    };
    // Replacing %1 and then %2 in two passes would fail the third row, giving "Cab gone.wav".
    const Case cases[] = {
        { "in order", "%1 of %2", "3", "7", "3 of 7" },
        { "out of order, as a translation may put them", "%2 / %1", "a", "b", "b / a" },
        { "a value holding a placeholder is not filled again", "\"%1\" could not be read (%2)", "Cab %2.wav", "gone",
          "\"Cab %2.wav\" could not be read (gone)" },
        { "a number without a value stays", "%1 and %3", "x", "y", "x and %3" },
        { "a lone percent sign stays", "100% of %1", "it", "", "100% of it" },
        { "a percent sign at the end stays", "%1%", "50", "", "50%" },
        { "the old placeholder style is not filled", "%s found", "2", "", "%s found" },
    };
    // Both values are passed for every row, so one the text doesn't use, like "y", must leave no
    // trace.
    for (const auto& c : cases)
        EXPECT_EQ(fillIn(c.text, { c.first, c.second }), c.filled) << c.what;
}
