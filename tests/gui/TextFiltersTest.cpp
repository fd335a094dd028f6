/*
 * Checks the two input filters of the text editors. The pedal name cases run through a real
 * juce::TextEditor, because how much text fits depends on what the editor holds and what is
 * selected, and the outcome is read back from the editor. The file name filter is called directly
 * and only its return value is compared.
 */
#include "device/commands/PedalNames.h"
#include "ir/PedalNameInputFilter.h"
#include "ui/BlockCharsEditorFilter.h"

#include <gtest/gtest.h>

namespace
{
struct FilterCase
{
    const char* what;
    juce::String inEditor;
    // An empty range puts the caret at 0, so accepted text lands in front of what is there: "eu"
    // typed into "Cab" must give "euCab".
    juce::Range<int> selected;
    juce::String typed;
    juce::String kept;
};
} // namespace

// What a name editor for the pedal takes of typed or pasted text: folded as a load folds it,
// without the characters the pedal lacks, and only as much as fits beside the text that stays.
TEST(PedalNameInputFilter, TypedTextIsFoldedAsALoadFoldsItWithinTheLength)
{
    const juce::String eighteen = "ABCDEFGHIJKLMNOPQR";
    // The cases hold a name to 20 characters, counted after folding. With 18 in the editor and 3
    // selected, 15 stay and 5 more fit; with 19 in the editor, the two letters a sharp s folds to
    // are cut to one.
    const FilterCase cases[] = {
        { "brackets are dropped", "", {}, "My Cab (Room)", "My Cab Room" },
        { "18 in the editor, 3 selected: 5 of 6 fit", eighteen, { 0, 3 }, "stuvwx", "stuvw" },
        { "full editor takes nothing", "ABCDEFGHIJKLMNOPQRST", {}, "U", "" },
        { "a 21st character is refused", "ABCDEFGHIJKLMNOPQRST", {}, "!", "" },
        { "accented letters lose their marks", "Cab", {}, juce::String::fromUTF8("\xc3\xa9\xc3\xbc"), "eu" },
        { "as a load folds",
          "",
          {},
          juce::String::fromUTF8("Gr\xC3\xB6\xC3\x9F"
                                 "e"),
          juce::String(nameForPedal("Gr\xC3\xB6\xC3\x9F"
                                    "e"))
              .trimEnd() },
        { "letters the pedal lacks are dropped", "", {}, juce::String::fromUTF8("\xE6\x97\xA5 IR"), " IR" },
        { "every allowed punctuation mark passes", "", {}, "!%&'+,-.=_ ", "!%&'+,-.=_ " },
        { "a selection over the whole text frees all of it", eighteen, { 0, 18 }, "Cab 1", "Cab 1" },
        { "a fold that lengthens the text is cut too", eighteen + "S", {}, juce::String::fromUTF8("\xC3\x9F"), "s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::TextEditor editor;
        // The editor owns the filter and deletes it, as the true asks.
        editor.setInputFilter(new PedalNameInputFilter(), true);
        editor.setText(c.inEditor, false);
        ASSERT_EQ(editor.getText(), c.inEditor) << "text set by the program is not filtered";
        editor.setHighlightedRegion(c.selected);
        editor.insertTextAtCaret(c.typed);
        EXPECT_EQ(editor.getText(), c.inEditor.replaceSection(c.selected.getStart(), c.selected.getLength(), c.kept));
    }
    // The folded name comes padded with blanks, which is why the table's case trims its end.
    EXPECT_EQ(nameForPedal("Gr\xC3\xB6\xC3\x9F"
                           "e"),
              "Grosse              ");
}

TEST(PedalNameInputFilter, PastingReplacesTheSelectionWithinTheLimit)
{
    juce::TextEditor editor;
    editor.setInputFilter(new PedalNameInputFilter(), true);
    editor.setText("ABCDEFGHIJKLMNOPQR", false);
    // 15 characters stay, so 5 fit. The brackets must go before the text is cut: cutting first
    // would keep "x(y)z" and lose "12".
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
    // A long text is already in place, so a filter that counted the editor's length would cut the
    // cases below.
    editor.setText(juce::String::repeatedString("x", 300), false);
    BlockCharsEditorFilter filter;
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(filter.filterNewText(editor, typed), kept) << typed;
}
