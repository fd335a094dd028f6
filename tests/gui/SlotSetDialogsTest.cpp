/*
 * Takes slot sets through their whole life on the IR page: saved from the slot list, loaded back,
 * renamed, deleted, and refused when they name a protected slot. The tests act through menu items,
 * button clicks and the loading functions, and pump messages by hand so that dialogs and rows
 * catch up. Loads run as flows counted by a registry, so a test waits for that count to reach zero
 * before it reads what the pedal holds. Slots count from 0 in the code and from 1 in the texts
 * shown: slot 50 appears as 051.
 */
#include "foundation/AppSettings.h"
#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"

#include "ir/IRFlowRegistry.h"
#include "ir/IRPageComponent.h"
#include "ir/IRWorkflows.h"
#include "ir/SlotSetDialogs.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"
#include "ui/EditableCell.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The IR page on a connected simulated pedal (user slots from 50; 50 and 55 hold IRs the
// program did not load), its library and slot sets in a temporary folder.
class SlotSetFlow : public ::testing::Test
{
protected:
    // The page already exists when the pedal connects, and its rows arrive through messages, hence
    // the pumping. EXPECT is used because ASSERT returns from the function, which a constructor
    // does not allow.
    SlotSetFlow()
    {
        page.setSize(1280, 640);
        EXPECT_TRUE(simulated.connect());
        EXPECT_TRUE(pumpMessagesUntil([this] { return list().getNumRows() > 0; }, 10s));
    }

    ~SlotSetFlow() override
    {
        // The order matters: dialogs are closed first, so no flow is left waiting for an answer,
        // then the flows are stopped between files and awaited. Page and pedal are destroyed right
        // after this body, so nothing may still be working on them.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        getIRFlowRegistry().cancelBetweenFiles();
        EXPECT_TRUE(getIRFlowRegistry().waitForAll(20000));
        pumpMessages(20);
    }

    SlotListView& list() { return page.getSlotList(); }

    // A WAV file of its own length, so the pedal's copies can be told apart.
    juce::File wav(const juce::String& name, int samples)
    {
        // "desktop" lies beside the "program" folder that the library uses, so these files count
        // as outside files until they are imported.
        return writeTestWav(temp.get().getChildFile("desktop").getChildFile(name + ".wav"), samples);
    }

    // Waits until no flow runs and at most `keepOpen` modal components are left. With the default
    // of 0, a message box that stays open makes the wait fail after 20 s.
    bool waitForFlowEnd(int keepOpen = 0)
    {
        return pumpMessagesUntil(
            [keepOpen] { return getIRFlowRegistry().getNumRunning() == 0 && countModalComponents() <= keepOpen; }, 20s);
    }

    std::vector<uint8_t> pedalBytes(int slot)
    {
        // The lambda returns by value, so the test compares its own copy of the slot's bytes.
        return simulated.pedal<std::vector<uint8_t>>([slot](SimulatedPedal& p) { return p.getSlot(slot).wav; });
    }

    static std::vector<uint8_t> bytesOf(const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE(file.loadFileAsData(data));
        const auto* begin = static_cast<const uint8_t*>(data.getData());
        return { begin, begin + data.getSize() };
    }

    // Members are destroyed in reverse order: the page goes before the device it was built on and
    // before the folder its library lies in. The watchdog goes last, so a hang while the others
    // are torn down is still covered.
    Watchdog watchdog { 120s };
    // Set before the page is built, as the tests compare English texts.
    ScopedLanguageSetting language { "en" };
    ScopedTempFolder temp;
    SimulatedDevice simulated;
    IRPageComponent page { simulated.device, LibraryFolders(temp.get().getChildFile("program")) };
};

TEST_F(SlotSetFlow, ASavedSetLoadsBackIntoTheSameSlotsAndListsTheSlotsLeftAlone)
{
    // Two library entries into slots 50 and 51, an outside file into 52; 55 was filled elsewhere.
    // Only the set's own load is asked about here.
    getAppProperties().getUserSettings()->setValue(SettingKeys::askBeforeReplacing, false);
    auto& library = page.getLibrary();
    library.importFiles({ wav("Greenback", 64).getFullPathName(), wav("Room", 80).getFullPathName() }, -1);
    // The two files were imported in one call, and selecting the root's first item yields both of
    // them.
    library.getTreeView().getRootItem()->getSubItem(0)->setSelected(true, true);
    juce::Array<juce::File> files;
    juce::StringArray names;
    library.getSelectedIRFiles(files, names, 10);
    // `files` and `names` run in parallel: entry 0 goes to slot 50 and entry 1 to slot 51. `files`
    // is used again at the end for comparing bytes.
    loadLibraryEntriesIntoSlots(list(), files, names, 50);
    ASSERT_TRUE(waitForFlowEnd());
    const auto desk = wav("Desk", 96);
    loadFilesIntoSlots(list(), { desk }, 52);
    ASSERT_TRUE(waitForFlowEnd());
    ASSERT_EQ(simulated.pedalSlotName(51), padded("Room"));

    // "Save slot set..." from the row menu asks for a name.
    list().performRowMenuItem(SlotListView::saveSlotSetMenuItem);
    auto* question = findAlertWindow();
    ASSERT_NE(question, nullptr);
    question->getTextEditor("name")->setText("Gig");
    question->triggerButtonClick(TRANS("Save"));
    pumpMessages(20);
    ASSERT_EQ(list().getSlotSets()->getSets().size(), 1u);
    auto* saved = findDialogContent<MessageDialog>();
    ASSERT_NE(saved, nullptr) << "the save is confirmed";
    // The four are 50, 51, 52 and 55. Slot 55 is counted although the source of its IR is not
    // known; only the load leaves it out.
    EXPECT_EQ(saved->getMessage(), "The slot set \"Gig\" was saved with 4 slots.");
    saved->getOkButton()->triggerClick();
    // The click arrives as a message. This dialog has to be gone before the test looks for another
    // MessageDialog further down.
    ASSERT_TRUE(pumpMessagesUntil([] { return findDialogContent<MessageDialog>() == nullptr; }, 5s));

    // The slots change, and the outside file goes away.
    loadFilesIntoSlots(list(), { wav("Other A", 112), wav("Other B", 128), wav("Other C", 144) }, 50);
    // Slots 50 to 52 now hold other names and other lengths (112, 128 and 144 samples), so a load
    // that did nothing could not pass for a restored set.
    ASSERT_TRUE(waitForFlowEnd());
    ASSERT_EQ(simulated.pedalSlotName(50), padded("Other A"));
    // The set still names this file as the source of slot 52, which gives the load an entry it
    // cannot fulfil.
    ASSERT_TRUE(desk.deleteFile());

    // "Load slot set..." lists the set with its date and slots; Load sends it back.
    getAppProperties().getUserSettings()->setValue(SettingKeys::askBeforeReplacing, true);
    list().performRowMenuItem(SlotListView::loadSlotSetMenuItem);
    pumpMessages(20);
    auto* sets = findDialogContent<SlotSetsComponent>();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->getTable().getNumRows(), 1);
    EXPECT_EQ(sets->getCellText(0, SlotSetsComponent::nameColumn), "Gig");
    // Only the year is compared, so the moment of the save does not matter.
    EXPECT_TRUE(
        sets->getCellText(0, SlotSetsComponent::dateColumn).startsWith(juce::Time::getCurrentTime().formatted("%Y-")));
    EXPECT_EQ(sets->getCellText(0, SlotSetsComponent::slotsColumn), "4");
    saveScreenshot(*sets->getTopLevelComponent(), "SlotSetDialog.png");
    sets->getLoadButton().triggerClick(); // the click arrives as a message
    ASSERT_TRUE(pumpMessagesUntil([] { return findDialogContent<SlotSetsComponent>() == nullptr; }, 10s));
    // What the set replaces is named first.
    ASSERT_TRUE(pumpMessagesUntil([] { return findAlertWindow() != nullptr; }, 10s));
    // Slot 52 holds "Other C" but is not named: with its source deleted, the load will not replace
    // it. The same goes for 55, whose source is unknown.
    EXPECT_TRUE(findAlertWindow()->getDescription().endsWith(
        ". These slots hold IRs that the load replaces:\n051 Other A\n052 Other B\n\nReplace them?"))
        << findAlertWindow()->getDescription();
    saveScreenshot(*findAlertWindow(), "ReplaceQuestion.png");
    answerQuestion("Replace");
    // waitForFlowEnd() would time out here, because the notice stays open as a modal component.
    // Checking how the message begins keeps any other MessageDialog from ending the wait.
    ASSERT_TRUE(pumpMessagesUntil(
        [] {
            const auto* notice = findDialogContent<MessageDialog>();
            return getIRFlowRegistry().getNumRunning() == 0 && notice != nullptr
                   && notice->getMessage().startsWith("These slots were left alone");
        },
        20s))
        << "the load ends with the list of the slots left alone";

    EXPECT_EQ(simulated.pedalSlotName(50), padded("Greenback"));
    EXPECT_EQ(simulated.pedalSlotName(51), padded("Room"));
    // Equal names would not prove that the IRs came back; the bytes do, as the two files differ in
    // length (64 and 80 samples).
    EXPECT_EQ(pedalBytes(50), bytesOf(files[0]));
    EXPECT_EQ(pedalBytes(51), bytesOf(files[1]));
    EXPECT_EQ(simulated.pedalSlotName(52), padded("Other C")) << "its source is gone: left alone";
    EXPECT_EQ(simulated.pedalSlotName(55), padded("Old Name"));

    auto* notice = findDialogContent<MessageDialog>();
    ASSERT_NE(notice, nullptr);
    // The names are those the set recorded: slot 52 holds "Other C" by now, yet it is listed as
    // "Desk".
    EXPECT_EQ(notice->getMessage(), "These slots were left alone:\n"
                                    "053 Desk: its IR is gone\n"
                                    "056 Old Name: where its IR came from is not known");
}

TEST_F(SlotSetFlow, EachSlotTellsWhereItsIRCameFromInItsTooltip)
{
    // A library entry into slot 60, an outside file into 61; 50 was filled elsewhere, 62 is empty.
    auto& library = page.getLibrary();
    library.importFiles({ wav("Greenback", 64).getFullPathName() }, -1);
    library.getTreeView().getRootItem()->getSubItem(0)->setSelected(true, true);
    juce::Array<juce::File> files;
    juce::StringArray names;
    library.getSelectedIRFiles(files, names, 10);
    // Guards the use of files[0] in the expected tooltips below.
    ASSERT_EQ(files.size(), 1);
    loadLibraryEntriesIntoSlots(list(), files, names, 60);
    ASSERT_TRUE(waitForFlowEnd());
    const auto desk = wav("Desk", 96);
    loadFilesIntoSlots(list(), { desk }, 61);
    ASSERT_TRUE(waitForFlowEnd());

    // One slot for each case. A library entry shows its file name alone, an outside file its full
    // path, and an empty slot has no tooltip at all.
    const struct
    {
        int slot;
        juce::String tooltip;
    } cases[] = {
        { 60, "Loaded from library: " + files[0].getFileName() },
        { 61, "Loaded from " + desk.getFullPathName() },
        { 50, "Where this IR came from is not known." },
        { 62, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(list().getSourceTooltip(c.slot), c.tooltip);
        EXPECT_EQ(list().getCellTooltip(c.slot, SlotListView::numberColumn), c.tooltip);
        // The name cell covers most of the row and tells the same.
        list().scrollToEnsureRowIsOnscreen(c.slot);
        pumpMessages(20);
        // The table has cell components only for rows in view, so the row is scrolled into view
        // and messages are pumped before this call.
        auto* cell = dynamic_cast<EditableCell*>(list().getCellComponent(SlotListView::nameColumn, c.slot));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getTooltip(), c.tooltip);
    }

    // The page's tooltip window shows it over the row, drawn as the program draws it.
    const ScopedAppLookAndFeel look;
    // Found by its type among the page's direct children.
    juce::TooltipWindow* tooltips = nullptr;
    for (auto* child : page.getChildren())
        if (auto* window = dynamic_cast<juce::TooltipWindow*>(child))
            tooltips = window;
    ASSERT_NE(tooltips, nullptr);
    list().scrollToEnsureRowIsOnscreen(61);
    const auto row = list().getRowPosition(61, true);
    // Shown directly instead of waiting for the mouse to rest on the row. The point lies a quarter
    // of the row's width left of its centre: in a row 400 wide, at x = 100.
    tooltips->displayTip(list().localPointToGlobal(row.getCentre().translated(-row.getWidth() / 4, 20)),
                         list().getSourceTooltip(61));
    EXPECT_TRUE(tooltips->isVisible());
    saveScreenshot(page, "source-tooltip.png");
    tooltips->hideTip();
}

TEST_F(SlotSetFlow, SetsAreRenamedAndDeletedInTheDialog)
{
    // Saving straight into the store skips the name question. `names` holds every row's name in
    // slot order, and 50 is the first user slot.
    auto& store = *list().getSlotSets();
    std::vector<std::string> names;
    for (const auto& row : list().getRows())
        names.push_back(row.name);
    ASSERT_TRUE(store.saveSet("Gig", names, 50).wasOk());
    ASSERT_TRUE(store.saveSet("Studio", names, 50).wasOk());

    auto dialog = showSlotSetsDialog(list());
    pumpMessages(20);
    auto* sets = findDialogContent<SlotSetsComponent>();
    ASSERT_NE(sets, nullptr);
    // "Gig" was saved first and sits in row 0, "Studio" in row 1.
    EXPECT_EQ(sets->getTable().getSelectedRow(), 1) << "the newest set is selected";

    sets->getTable().selectRow(0);
    sets->getRenameButton().triggerClick();
    pumpMessages(20);
    auto* question = findAlertWindow();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTextEditorContents("name"), "Gig");
    question->getTextEditor("name")->setText("Live");
    question->triggerButtonClick(TRANS("Rename"));
    pumpMessages(20);
    EXPECT_EQ(sets->getCellText(0, SlotSetsComponent::nameColumn), "Live");
    // The rename keeps the set in its row and selected, so the delete below acts on "Live".
    EXPECT_EQ(sets->getTable().getSelectedRow(), 0);

    sets->getDeleteButton().triggerClick();
    pumpMessages(20);
    question = findAlertWindow();
    ASSERT_NE(question, nullptr);
    // Result 1 confirms the deletion. "Studio" then moves up from row 1 to row 0.
    question->exitModalState(1);
    pumpMessages(20);
    ASSERT_EQ(sets->getTable().getNumRows(), 1);
    EXPECT_EQ(sets->getCellText(0, SlotSetsComponent::nameColumn), "Studio");
    EXPECT_EQ(store.getSets().size(), 1u);
    // The dialog stays open through both the rename and the deletion.
    EXPECT_NE(dialog.getComponent(), nullptr);
}

TEST_F(SlotSetFlow, ASetNamingAProtectedSlotLoadsNothing)
{
    // Fault: a damaged or foreign "SlotSets.db" names factory slot 11 beside user slot 51.
    const auto cab = wav("Cab", 64);
    const SlotSource source { SlotSource::Kind::file, cab.getFullPathName() };
    // The valid slot 50 comes first on purpose: a load that checked entries one at a time would
    // have sent it before reaching slot 10. That no "Start IR Load" arrives shows that the whole
    // set is checked beforehand.
    loadSlotSet(list(), { "Foreign", {}, { { 50, "Cab", source }, { 10, "Cab", source } } });
    pumpMessages(20);

    auto* refusal = findDialogContent<MessageDialog>();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->getMessage(), "Slot 011 of the set \"Foreign\" is not a user slot of the pedal. Nothing was "
                                     "loaded.");
    EXPECT_EQ(getIRFlowRegistry().getNumRunning(), 0);
    EXPECT_EQ(simulated.pedal<int>([](SimulatedPedal& p) { return p.timesReceived("Start IR Load"); }), 0);
}

// Both name questions open with the name field focused and its text selected, so typing replaces it.
TEST_F(SlotSetFlow, TheNameQuestionsOpenWithTheNameFieldFocused)
{
    std::vector<std::string> names;
    for (const auto& row : list().getRows())
        names.push_back(row.name);
    // The rename question needs a set in the table to work on.
    ASSERT_TRUE(list().getSlotSets()->saveSet("Gig", names, 50).wasOk());
    showSlotSetsDialog(list());
    pumpMessages(20);
    auto* sets = findDialogContent<SlotSetsComponent>();
    ASSERT_NE(sets, nullptr);

    // Both questions open over the same slot set dialog, which stays open throughout, so `sets`
    // remains valid for the second one.
    const std::pair<const char*, std::function<void()>> questions[] = {
        { "save", [this] { list().performRowMenuItem(SlotListView::saveSlotSetMenuItem); } },
        { "rename", [sets] { sets->getRenameButton().triggerClick(); } },
    };
    for (const auto& [label, open] : questions)
    {
        SCOPED_TRACE(label);
        open();
        juce::TextEditor* field = nullptr;
        // The window and its focus may each come some messages later, so the field is looked up
        // afresh on every turn.
        ASSERT_TRUE(pumpMessagesUntil(
            [&field] {
                auto* question = findAlertWindow();
                field = question != nullptr ? question->getTextEditor("name") : nullptr;
                return field != nullptr && field->hasKeyboardFocus(false);
            },
            5s));
        // The range runs from 0 to the text's length, end excluded: 0 to 3 for "Gig".
        EXPECT_EQ(field->getHighlightedRegion(), juce::Range<int>(0, field->getTotalNumChars()));
        // Closes the question with result 0, so that the next turn cannot find this window instead
        // of its own.
        findAlertWindow()->exitModalState(0);
        pumpMessages(20);
    }
}
