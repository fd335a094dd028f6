#include "gui/IRTestSupport.h"
#include "ir/IRPageComponent.h"
#include "simulator/SimulatedPedalSwitch.h"
#include "support/Watchdog.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// For a reviewer: the IR page with a connected simulated pedal and a small library.
TEST(IRPageScreenshot, ConnectedPedalAndASmallLibrary)
{
    Watchdog watchdog(30s);
    ScopedLanguageSetting language("en");
    ScopedTempFolder folder;
    SimulatedDevice simulated(makeDemoPedal());
    IRPageComponent page(simulated.device, IRPoolFolders(folder.get().getChildFile("program")));
    page.setSize(1280, 640);

    auto wav = [&](const char* name) {
        return writeTestWav(folder.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav")).getFullPathName();
    };
    auto& library = page.getLibrary();
    library.importFiles(juce::StringArray { wav("Greenback 4x12"), wav("Blue 2x12"), wav("Open Back 1x12") }, -1);
    library.importFiles(juce::StringArray { wav("Studio Room") }, -1);
    library.importFiles(juce::StringArray { wav("Tweed 1x10") }, -1);
    auto* root = library.getTreeView().getRootItem();
    ASSERT_GE(root->getNumSubItems(), 3);
    root->getSubItem(0)->setOpen(true);

    ASSERT_TRUE(simulated.connect());
    auto& list = page.getSlotList();
    ASSERT_TRUE(pumpMessagesUntil([&] { return list.getNumRows() > 0; }, 10s));
    list.scrollToEnsureRowIsOnscreen(list.getFirstUserSlot() + 6);
    list.selectRow(list.getFirstUserSlot() + 1, false, true);
    pumpMessages(100);
    saveScreenshot(page, "IRPage.png");
}
