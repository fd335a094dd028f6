/*
 * Drives the dialog that offers changed names when a batch of impulse responses would reach the
 * pedal with cut or equal names. The tests start a load into a simulated pedal, wait for the
 * dialog while pumping messages, edit or accept the names, and then count the "Start IR Load"
 * messages the pedal received. A load with the dialog open has to be ended by Load or Cancel
 * before waitForFlowEnd can succeed.
 */
#include "ir/BatchNamesDialog.h"

#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRWorkflows.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// Ten takes of one microphone, whose names the pedal would all cut to "4x12 V30 mic07 pos00".
juce::Array<juce::File> tenPositions(SlotListUnderTest& t)
{
    // "4x12 V30 mic07 pos00" is already 20 characters long, so the digit that tells the takes
    // apart is the 21st and is lost in a plain cut.
    juce::Array<juce::File> files;
    for (int i = 0; i < 10; ++i)
        files.add(t.wav("4x12 V30 mic07 pos00" + juce::String(i)));
    return files;
}

BatchNamesComponent* waitForNamesDialog()
{
    // The result of the wait is not used: a dialog that never came is returned as null, which
    // callers check before going on.
    pumpMessagesUntil([] { return findDialogContent<BatchNamesComponent>() != nullptr; }, 10s);
    return findDialogContent<BatchNamesComponent>();
}

// Types `text` over the name of `row` as a user would, and lets the dialog see it.
void typeName(BatchNamesComponent& dialog, int row, const juce::String& text)
{
    // With everything selected, the insertion replaces the old name. It also passes the editor's
    // input filter, which setText would go around; the change notice is posted as a message, hence
    // the pumping.
    auto& editor = dialog.getNameEditor(row);
    editor.selectAll();
    editor.insertTextAtCaret(text);
    pumpMessages(20);
}
} // namespace

TEST(BatchNamesDialog, CutNamesThatWouldBeEqualAreShownWithDistinctNamesBeforeTheLoad)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    const auto files = tenPositions(t);
    loadFilesIntoSlots(t.list, files, 60);
    auto* dialog = waitForNamesDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 0) << "nothing is sent while the names are open";

    ASSERT_EQ(dialog->getNumRows(), 10);
    juce::StringArray offered;
    for (int row = 0; row < 10; ++row)
    {
        const auto name = dialog->getNameEditor(row).getText();
        offered.add(name);
        // The load call counts slots from 0 and the dialog from 1: start slot 60 gives "061" in
        // the first row and "070" in the last.
        EXPECT_EQ(dialog->getSlotText(row), juce::String::formatted("%03d", 61 + row)) << "as the list numbers it";
        EXPECT_EQ(dialog->getFileText(row), files[row].getFileName());
        // The offered name keeps the distinguishing end within 20 characters, so a name of 21 has
        // to give something up further left.
        EXPECT_TRUE(name.endsWith("pos00" + juce::String(row))) << name;
        EXPECT_LE(name.length(), 20);
        EXPECT_FALSE(dialog->isMarkedEqual(row));
    }
    // Duplicates are removed from a copy, compared with case; `offered` keeps its row order for
    // the comparison with the slots after the load.
    auto unique = offered;
    unique.removeDuplicates(false);
    EXPECT_EQ(unique.size(), 10);
    EXPECT_TRUE(dialog->getLoadButton().isEnabled());
    auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    saveArtefactImage(window->createComponentSnapshot(window->getLocalBounds()), "names-dialog.png");

    dialog->getLoadButton().triggerClick();
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(juce::String(t.slotName(60 + i)).trimEnd(), offered[i])
            << "slot " << 60 + i << " holds the name offered for it";
}

TEST(BatchNamesDialog, EqualNamesBlockTheLoadAndCancelSendsNothing)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    loadFilesIntoSlots(t.list, tenPositions(t), 60);
    auto* dialog = waitForNamesDialog();
    ASSERT_NE(dialog, nullptr);

    // Only the pedal's characters are typed in, accents folded as a load folds them, 20 at most.
    typeName(*dialog, 3, juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9/ 4x12 with a very long name")));
    // The accent is folded and the slash dropped, leaving "Cafe 4x12 with a very long name", which
    // is then cut after 20 characters.
    EXPECT_EQ(dialog->getNameEditor(3).getText(), "Cafe 4x12 with a ver");

    // Row 3 takes over the name of row 7, so both rows of the pair are marked, not just the edited
    // one.
    typeName(*dialog, 3, dialog->getNameEditor(7).getText());
    EXPECT_TRUE(dialog->isMarkedEqual(3));
    EXPECT_TRUE(dialog->isMarkedEqual(7));
    EXPECT_FALSE(dialog->isMarkedEqual(0));
    EXPECT_FALSE(dialog->getLoadButton().isEnabled());
    EXPECT_TRUE(dialog->getProblem().contains("same name")) << dialog->getProblem();
    // triggerClick only posts the click. Without the pumping, the check below would pass before
    // the click was handled.
    dialog->getLoadButton().triggerClick();
    pumpMessages(50);
    EXPECT_NE(findDialogContent<BatchNamesComponent>(), nullptr) << "a disabled Load does not close the dialog";

    typeName(*dialog, 3, "");
    EXPECT_FALSE(dialog->getLoadButton().isEnabled()) << "an empty name is no name";
    // Only row 3 is edited, yet the mark on row 7 has to go too, as its name is unique again.
    typeName(*dialog, 3, "Mine");
    EXPECT_FALSE(dialog->isMarkedEqual(7));
    EXPECT_TRUE(dialog->getLoadButton().isEnabled());
    EXPECT_TRUE(dialog->getProblem().isEmpty());

    dialog->getCancelButton().triggerClick();
    ASSERT_TRUE(t.waitForFlowEnd());
    // Gives a load sent by mistake time to arrive before the count is expected to be zero.
    pumpMessages(200);
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 0);
    for (int slot = 60; slot < 70; ++slot)
        EXPECT_EQ(t.slotName(slot), "") << slot;
}

TEST(BatchNamesDialog, OnlyABatchWithNamesCutOrEqualIsAskedFor)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    struct Case
    {
        const char* what;
        juce::StringArray names;
        bool library; // loaded as library entries under these names, from files of their own
        bool asked;
    };
    const Case cases[] = {
        { "distinct names that fit", { "Clean", "Crunch" }, false, false },
        { "one long name alone is cut as before", { "A name longer than the pedal keeps" }, false, false },
        { "two names the same once cut",
          { "A name longer than the pedal keeps", "A name longer than the pedal kept" },
          false,
          true },
        { "library entries of names that fit", { "Green", "Room" }, true, false },
        { "two library entries of one name", { "Greenback", "Greenback" }, true, true },
    };
    // Both run on through the cases. The cases start at slots 60, 62, 63, 65 and 67, so none
    // reuses a slot, and `sent` adds up to 2, 3, 3, 5 and 5 because the pedal's count is not reset
    // in between.
    int slot = 60;
    int sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::Array<juce::File> files;
        // The slot number keeps the files apart even when names are equal: the two "Greenback"
        // entries come from "Greenback 67" and "Greenback 68". The long names already agree in
        // their first 20 characters, "A name longer than t", so the number does not help them.
        for (int i = 0; i < c.names.size(); ++i)
            files.add(t.wav(c.names[i] + " " + juce::String(slot + i)));
        if (c.library)
            loadLibraryEntriesIntoSlots(t.list, files, c.names, slot);
        else
            loadFilesIntoSlots(t.list, files, slot);
        if (c.asked)
        {
            auto* dialog = waitForNamesDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->getCancelButton().triggerClick();
        }
        else
            sent += c.names.size();
        ASSERT_TRUE(t.waitForFlowEnd());
        EXPECT_EQ(findDialogContent<BatchNamesComponent>(), nullptr);
        EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), sent);
        slot += c.names.size();
    }
}
