/*
 * Puts an EditableCell in a table on a real window and follows its text from the owner to the
 * editor and back. NameTable is both the owner and the list model: cells read through getCellText,
 * hand edits to setCellText, and pass clicks on to cellClicked, while the table logs what arrives
 * for the tests to compare. The tests call mouse and key handlers directly, then pump the message
 * loop where an effect comes later.
 */
#include "ui/EditableCell.h"
#include "device/commands/PedalNames.h"
#include "gui/WidgetTestSupport.h"
#include "ir/PedalNameInputFilter.h"
#include "ui/EditableTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr int nameColumn = 2;

// The slot list's name rules, or none (any text) for a length of 0.
std::unique_ptr<juce::TextEditor::InputFilter> makeFilter(int length)
{
    return length > 0 ? std::make_unique<PedalNameInputFilter>() : nullptr;
}

// A table of names, as the slot list keeps them, that records what the cells commit.
class NameTable : public EditableTable, private juce::TableListBoxModel
{
public:
    NameTable() : EditableTable("names", nullptr)
    {
        // The model is set in the constructor body, once names and maximumLength have their
        // values, because the table may ask for rows and cells as soon as it has a model.
        setModel(this);
        getHeader().addColumn("Number", 1, 60);
        getHeader().addColumn("Name", nameColumn, 200);
        setRowHeight(20);
        setSize(300, 200);
        updateContent();
    }

    juce::String getCellText(int columnId, int row) const override
    {
        // Rows 2 and 3 start without an entry. A lookup with find gives them an empty text and
        // adds nothing to the map.
        const auto found = names.find({ columnId, row });
        return found != names.end() ? found->second : juce::String();
    }

    void setCellText(int columnId, int row, const juce::String& text) override
    {
        commits.push_back(text);
        names[{ columnId, row }] = text;
    }

    EditableCell& cell(int row)
    {
        // Components exist only for rows on screen. Four rows of 20 px fit below the header in the
        // 200 px table, so rows 0 to 3 can be asked for without scrolling.
        auto* found = dynamic_cast<EditableCell*>(getCellComponent(nameColumn, row));
        jassert(found != nullptr);
        return *found;
    }

    std::map<std::pair<int, int>, juce::String> names { { { nameColumn, 0 }, "Clean" },
                                                        { { nameColumn, 1 }, "Crunch" } };
    std::vector<juce::String> commits;
    std::vector<std::pair<int, bool>> clicks; // row, right click

private:
    int getNumRows() override { return 4; }
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    void cellClicked(int row, int, const juce::MouseEvent& e) override
    {
        clicks.emplace_back(row, e.mods.isPopupMenu());
    }

    juce::Component* refreshComponentForCell(int row, int columnId, bool, juce::Component* existing) override
    {
        if (columnId != nameColumn)
            return nullptr;
        auto* cellComponent = dynamic_cast<EditableCell*>(existing);
        if (cellComponent == nullptr)
        {
            // The table hands over ownership of the existing component, so one that cannot be
            // reused is deleted here before the new cell goes back in its place.
            delete existing;
            cellComponent = new EditableCell(*this);
            // Text rules are set only when a cell is created. A later change of maximumLength does
            // not reach a cell that is already there; a test must call setTextRules on it.
            cellComponent->setTextRules(makeFilter(maximumLength), maximumLength);
        }
        // Done on every refresh, since a reused component may now stand for another row and its
        // text has to be read again.
        cellComponent->setRowAndColumn(row, columnId);
        return cellComponent;
    }

public:
    int maximumLength = 20;
};

// Opens the cell's editor, as a double click does, and types into it.
juce::TextEditor& typeInto(EditableCell& cell, const juce::String& typed)
{
    // Called through Component, where the handler is public; the virtual call still runs the
    // cell's own.
    static_cast<juce::Component&>(cell).mouseDoubleClick(makeMouseEvent(cell, { 4.0f, 4.0f }, {}, 2));
    auto* editor = cell.getCurrentTextEditor();
    jassert(editor != nullptr);
    // With everything selected, the insertion replaces the old name. insertTextAtCaret passes the
    // text through the editor's input filter, so the name rules apply as they do to typed keys.
    editor->selectAll();
    editor->insertTextAtCaret(typed);
    return *editor;
}

// The table lives in a window with the keyboard focus, as in the program, so that typing is
// not taken for a change made from elsewhere.
class EditableCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setContentNonOwned(&table, true);
        window.addToDesktop();
        window.setVisible(true);
        window.toFront(true);
        // Let the first layout happen now: refreshing a row puts the owner's text back into its
        // cell, which would end an edit begun before it.
        pumpMessages(100);
    }
    void TearDown() override
    {
        // A cell being edited is modal, and a test may end with its editor open, as the first one
        // does. The modal state must not carry over into the next test.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        window.clearContentComponent();
    }

    NameTable table;
    // Declared after the table and therefore destroyed before it, as the window only borrows the
    // table as its content.
    juce::DocumentWindow window { "cells", juce::Colours::black, 0, false };
};

struct LabelChanges : juce::Label::Listener
{
    int count = 0;
    void labelTextChanged(juce::Label*) override { ++count; }
};
} // namespace

TEST_F(EditableCellTest, CellShowsTheOwnersTextAndEditsOnlyOnDoubleClick)
{
    auto& cell = table.cell(1);
    EXPECT_EQ(cell.getText(), "Crunch");
    EXPECT_EQ(cell.getRow(), 1);
    EXPECT_EQ(cell.getColumnId(), nameColumn);
    EXPECT_TRUE(cell.isEditableOnDoubleClick());
    EXPECT_FALSE(cell.isEditableOnSingleClick());
    EXPECT_FALSE(cell.doesLossOfFocusDiscardChanges());
    EXPECT_TRUE(cell.getWantsKeyboardFocus());
    EXPECT_EQ(cell.findColour(juce::Label::textColourId), juce::Colours::black);

    LabelChanges changes;
    cell.addListener(&changes);
    // The name is changed behind the cell's back, and setRowAndColumn has to fetch it without
    // telling listeners.
    table.names[{ nameColumn, 1 }] = "Lead";
    cell.setRowAndColumn(1, nameColumn);
    EXPECT_EQ(cell.getText(), "Lead");
    EXPECT_EQ(changes.count, 0) << "showing the owner's text is not an edit";
    // The cell outlives the listener on this stack frame, so it must not keep a pointer to it.
    cell.removeListener(&changes);

    cell.mouseDown(makeMouseEvent(cell, { 4.0f, 4.0f }));
    cell.mouseUp(makeMouseEvent(cell, { 4.0f, 4.0f }));
    EXPECT_FALSE(cell.isBeingEdited());
    static_cast<juce::Component&>(cell).mouseDoubleClick(makeMouseEvent(cell, { 4.0f, 4.0f }, {}, 2));
    EXPECT_TRUE(cell.isBeingEdited());
}

TEST_F(EditableCellTest, ReturnPadsToTwentyCharactersAndCommits)
{
    struct Case
    {
        const char* what;
        int maximumLength;
        juce::String typed;
        juce::String committed;
    };
    const auto blanks = [](int n) { return juce::String::repeatedString(" ", n); };
    const juce::String twenty = "ABCDEFGHIJKLMNOPQRST";
    // Typed text and blanks add up to 20: "My Cab (Room)" loses its brackets, leaving 11
    // characters, and gets 9 blanks. The accented name becomes "Grosse", 6 characters, and gets
    // 14. Its literal is split because the "e" would otherwise be read as a further digit of the
    // hex escape.
    const Case cases[] = {
        { "short name padded", 20, "Cab", "Cab" + blanks(17) },
        { "brackets dropped while typing", 20, "My Cab (Room)", "My Cab Room" + blanks(9) },
        { "accents folded as a load folds them", 20,
          juce::String::fromUTF8("Gr\xC3\xB6\xC3\x9F"
                                 "e"),
          "Grosse" + blanks(14) },
        { "exactly twenty: no blanks", 20, twenty, twenty },
        { "a 21st character is refused", 20, twenty + "U", twenty },
        { "no limit: any text of any length", 0, "(Long) name with more than twenty: 1/2",
          "(Long) name with more than twenty: 1/2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        table.maximumLength = c.maximumLength;
        table.commits.clear();
        // The old name is put back for each case, as the fourth and fifth commit the same twenty
        // letters and the fifth would otherwise begin with its own result.
        table.names[{ nameColumn, 2 }] = "Old name";
        auto& cell = table.cell(2);
        cell.setRowAndColumn(2, nameColumn);
        cell.setTextRules(makeFilter(c.maximumLength), c.maximumLength);

        auto& editor = typeInto(cell, c.typed);
        ASSERT_TRUE(cell.hasKeyboardFocus(true)) << "the editor must have the focus for this test";
        EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        pumpMessages(50);

        EXPECT_FALSE(cell.isBeingEdited());
        // Exactly one commit: closing the editor also takes the focus from it, which must not
        // commit the text a second time.
        ASSERT_EQ(table.commits.size(), 1u);
        EXPECT_EQ(table.commits[0], c.committed);
        EXPECT_EQ(cell.getText(), c.committed);
    }
}

TEST_F(EditableCellTest, OtherCommitsKeepTheTextAndEscapeDiscardsIt)
{
    auto& cell = table.cell(0);

    // Only Return pads. In this test "Edge" has to be committed with its 4 characters, though the
    // cell's limit is 20.
    typeInto(cell, "Edge");
    cell.getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpMessages(50);
    EXPECT_FALSE(cell.isBeingEdited());
    EXPECT_TRUE(table.commits.empty());
    EXPECT_EQ(cell.getText(), "Clean");

    // A click elsewhere while the editor is modal commits the text as typed.
    typeInto(cell, "Edge");
    // The cell itself is modal during an edit, not its editor. JUCE calls inputAttemptWhenModal
    // when the user clicks outside the modal component; called directly, it must have ended the
    // edit by the time it returns.
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_EQ(modal, &cell);
    modal->inputAttemptWhenModal();
    EXPECT_FALSE(cell.isBeingEdited());
    EXPECT_EQ(table.commits, std::vector<juce::String> { "Edge" });

    // So does losing the focus.
    table.commits.clear();
    typeInto(cell, "Rhythm");
    // The text editor reports the lost focus through a posted message, so the loop has to run
    // before the commit can be seen.
    cell.getCurrentTextEditor()->giveAwayKeyboardFocus();
    pumpMessages(50);
    EXPECT_FALSE(cell.isBeingEdited());
    EXPECT_EQ(table.commits, std::vector<juce::String> { "Rhythm" });
}

TEST_F(EditableCellTest, ClicksOnACellReachItsRow)
{
    auto& lastRow = table.cell(3);
    lastRow.mouseDown(makeMouseEvent(lastRow, { 4.0f, 4.0f }));
    lastRow.mouseUp(makeMouseEvent(lastRow, { 4.0f, 4.0f }));
    EXPECT_EQ(table.getSelectedRow(), 3);

    auto& secondRow = table.cell(1);
    const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);
    // Only the press is sent, so a right click has to select and report its row before the button
    // is released.
    secondRow.mouseDown(makeMouseEvent(secondRow, { 4.0f, 4.0f }, rightButton));
    EXPECT_EQ(table.getSelectedRow(), 1);

    // Comparing the whole list also shows that the left click's press and release together report
    // the row once.
    const std::vector<std::pair<int, bool>> expected { { 3, false }, { 1, true } };
    EXPECT_EQ(table.clicks, expected) << "the row reports the name column, and the right click as such";
    EXPECT_FALSE(secondRow.isBeingEdited());
}
