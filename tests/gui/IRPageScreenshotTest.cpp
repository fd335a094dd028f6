/*
 * Builds the IR page on a simulated demo pedal, fills its library from generated WAV files,
 * connects, and saves a picture of the result. The checks around the picture make sure it shows
 * the intended state: slots listed, one group open, one user slot selected.
 */
#include "device/commands/PedalNames.h"
#include "gui/IRTestSupport.h"
#include "ir/IRPageComponent.h"
#include "simulator/SimulatedPedalSwitch.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The IR page with the demo pedal connected and a small library, as a reviewer sees it in the
// picture: the pedal's slots on the left with their names, the library's entries on the right.
TEST(IRPageScreenshot, ShowsTheConnectedPedalsSlotsBesideTheLibrary)
{
    // Declared first and so destroyed last: it is still there while the page and the device are
    // torn down.
    Watchdog watchdog(30s);
    ScopedLanguageSetting language("en");
    ScopedTempFolder folder;
    SimulatedDevice simulated(makeDemoPedal());
    IRPageComponent page(simulated.device, LibraryFolders(folder.get().getChildFile("program")));
    page.setSize(1280, 640);

    auto wav = [&](const char* name) {
        return writeTestWav(folder.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav"))
            .getFullPathName();
    };
    auto& library = page.getLibrary();
    // Files imported in one call form a group, and a file imported alone becomes a plain entry, so
    // the root ends up with three items.
    library.importFiles(juce::StringArray { wav("Greenback 4x12"), wav("Blue 2x12"), wav("Open Back 1x12") }, -1);
    library.importFiles(juce::StringArray { wav("Studio Room") }, -1);
    library.importFiles(juce::StringArray { wav("Tweed 1x10") }, -1);
    auto* root = library.getTreeView().getRootItem();
    ASSERT_GE(root->getNumSubItems(), 3);
    root->getSubItem(0)->setOpen(true);

    ASSERT_TRUE(simulated.connect());
    auto& list = page.getSlotList();
    // The slot rows come in through the message loop, so the list is read only after pumping.
    ASSERT_TRUE(pumpMessagesUntil([&] { return list.getNumRows() > 0; }, 10s));
    EXPECT_EQ(list.getNumRows(), 100);
    EXPECT_EQ(list.getFirstUserSlot(), 50);
    EXPECT_EQ(trimmedIRName(list.getCellText(SlotListView::nameColumn, 0).toStdString()), "Factory Cab 01");
    EXPECT_EQ(trimmedIRName(list.getCellText(SlotListView::nameColumn, 51).toStdString()), "Open Back 2x12");
    EXPECT_EQ(list.getCellText(SlotListView::nameColumn, 56), "") << "an empty slot";
    // Row 50 + 6 = 56 is the empty slot checked above. Row 51 is selected afterwards and scrolls
    // the list only if it is out of view.
    list.scrollToEnsureRowIsOnscreen(list.getFirstUserSlot() + 6);
    list.selectRow(list.getFirstUserSlot() + 1, false, true);
    pumpMessages(100);

    ASSERT_EQ(root->getNumSubItems(), 3) << "one group of three, then two entries";
    EXPECT_EQ(root->getSubItem(0)->getNumSubItems(), 3);
    EXPECT_TRUE(root->getSubItem(0)->isOpen());
    EXPECT_EQ(list.getSelectedRow(), 51);
    saveScreenshot(page, "IRPage.png");
}
