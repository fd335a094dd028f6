#include "device/commands/PedalNames.h"
#include "ui/BlockCharsEditorFilter.h"
#include "ui/EditableCell.h"

#include <gtest/gtest.h>

namespace
{
const juce::String slotChars = irNameCharacters;

struct RestrictionCase
{
    const char* what;
    juce::String allowed;
    int maximumLength;
    juce::String inEditor;
    juce::Range<int> selected;
    juce::String typed;
    juce::String kept;
};
} // namespace

// The restriction EditableCell gives its editor: typed or pasted text keeps only the allowed
// characters, and only as many as fit beside the text that stays.
TEST(TextEditorRestrictions, TypedTextKeepsAllowedCharactersWithinTheLength)
{
    const juce::String eighteen = "ABCDEFGHIJKLMNOPQR";
    const RestrictionCase cases[] = {
        { "brackets are not allowed", slotChars, 20, "", {}, "My Cab (Room)", "My Cab Room" },
        { "18 in the editor, 3 selected: 5 of 6 fit", slotChars, 20, eighteen, { 0, 3 }, "stuvwx", "stuvw" },
        { "full editor takes nothing", slotChars, 20, "ABCDEFGHIJKLMNOPQRST", {}, "U", "" },
        { "a 21st character is refused", slotChars, 20, "ABCDEFGHIJKLMNOPQRST", {}, "!", "" },
        { "accented letters are refused", slotChars, 20, "Cab", {}, juce::String::fromUTF8("\xc3\xa9\xc3\xbc"), "" },
        { "every allowed punctuation mark passes", slotChars, 20, "", {}, "!%&'+,-.=_ ", "!%&'+,-.=_ " },
        { "a selection over the whole text frees all of it", slotChars, 20, eighteen, { 0, 18 }, "Cab 1", "Cab 1" },
        { "an editor longer than the limit takes nothing", slotChars, 5, "ABCDEFGH", {}, "x", "" },
        { "no allowed characters and no limit keep anything",
          "",
          0,
          eighteen,
          {},
          juce::String::fromUTF8("(\xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96) <any> length whatever"),
          juce::String::fromUTF8("(\xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96) <any> length whatever") },
        { "a limit alone cuts but keeps any character", "", 5, "abc", {}, "(d)ef", "(d" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::TextEditor editor;
        editor.setInputRestrictions(c.maximumLength, c.allowed);
        editor.setText(c.inEditor, false);
        ASSERT_EQ(editor.getText(), c.inEditor) << "text set by the program is not restricted";
        editor.setHighlightedRegion(c.selected);
        editor.insertTextAtCaret(c.typed);
        EXPECT_EQ(editor.getText(), c.inEditor.replaceSection(c.selected.getStart(), c.selected.getLength(), c.kept));
    }
}

TEST(TextEditorRestrictions, PastingReplacesTheSelectionWithinTheLimit)
{
    juce::TextEditor editor;
    editor.setInputRestrictions(20, slotChars);
    editor.setText("ABCDEFGHIJKLMNOPQR", false);
    editor.setHighlightedRegion({ 15, 18 });
    editor.insertTextAtCaret("x(y)z12");
    EXPECT_EQ(editor.getText(), "ABCDEFGHIJKLMNOxyz12");
}

TEST(BlockCharsEditorFilter, RemovesTheCharactersFileNamesMayNotHold)
{
    const std::pair<juce::String, juce::String> cases[] = {
        { "C:\\IRs\\cab?.wav", "CIRscab.wav" },
        { "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij" },
        { "\\/:*?\"<>|", "" },
        { juce::String::fromUTF8("Cab (1) - \xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96.wav"),
          juce::String::fromUTF8("Cab (1) - \xe3\x82\xad\xe3\x83\xa3\xe3\x83\x96.wav") },
        { "", "" },
    };

    juce::TextEditor editor;
    editor.setText(juce::String::repeatedString("x", 300), false);
    BlockCharsEditorFilter filter;
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(filter.filterNewText(editor, typed), kept) << typed;
}
