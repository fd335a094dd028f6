#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRPageComponent.h"
#include "ir/LibraryTreeItem.h"
#include "ir/storage/LibraryNodes.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Selecting one library entry opens the preview of its file under the slot list and library;
// any other selection closes it and gives the halves their full height back.
TEST(IRPagePreview, OneSelectedLibraryEntryIsPreviewedUnderTheHalves)
{
    ScopedLanguageSetting language("en");
    ScopedTempFolder folder;
    SimulatedDevice simulated;
    IRPageComponent page(simulated.device, LibraryFolders(folder.get().getChildFile("program")));
    page.setSize(1280, 640);
    auto wav = [&](const char* name) {
        return writeTestWav(folder.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav"), 2400)
            .getFullPathName();
    };
    auto& library = page.getLibrary();
    library.importFiles(juce::StringArray { wav("Greenback 4x12") }, -1);
    library.importFiles(juce::StringArray { wav("Blue 2x12"), wav("Tweed 1x10") }, -1);
    auto* root = library.getTreeView().getRootItem();
    ASSERT_EQ(root->getNumSubItems(), 2);
    const int fullHeight = page.getHeight() - IRPageComponent::bottomMargin;
    EXPECT_FALSE(page.getPreview().isVisible());

    root->getSubItem(0)->setSelected(true, true);
    pumpMessages(50);
    ASSERT_TRUE(page.getPreview().isVisible());
    EXPECT_TRUE(page.getPreview().getAnalysis().has_value()) << page.getPreview().getMessage();
    EXPECT_TRUE(page.getPreview().getFactsText().contains("2400")) << page.getPreview().getFactsText();
    EXPECT_EQ(page.getPreview().getBounds(), juce::Rectangle<int>(0, fullHeight - IRPageComponent::previewHeight, 1280,
                                                                  IRPageComponent::previewHeight));
    for (auto* half : { static_cast<juce::Component*>(&page.getSlotList()), static_cast<juce::Component*>(&library) })
        EXPECT_EQ(half->getHeight(), fullHeight - IRPageComponent::previewHeight);
    saveScreenshot(page, "IRPagePreview.png");

    root->getSubItem(1)->setSelected(true, true); // a group
    pumpMessages(50);
    EXPECT_FALSE(page.getPreview().isVisible());
    EXPECT_EQ(page.getSlotList().getHeight(), fullHeight);
    EXPECT_EQ(library.getHeight(), fullHeight);
}

// A pedal slot whose IR was loaded from a library entry previews that entry's file, found by the
// name the pedal keeps (cut and cleaned); a slot holding an IR from elsewhere, an empty slot or
// more than one slot closes the preview.
TEST(IRPagePreview, ASlotLoadedFromTheLibraryIsPreviewed)
{
    ScopedLanguageSetting language("en");
    ScopedTempFolder folder;
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.connect());
    IRPageComponent page(simulated.device, LibraryFolders(folder.get().getChildFile("program")));
    page.setSize(1280, 640);
    auto& library = page.getLibrary();
    const auto source = writeTestWav(folder.get().getChildFile("sources/Greenback 4x12 (SM57 edge).wav"), 1800);
    library.importFiles(juce::StringArray { source.getFullPathName() }, -1);
    const auto entry = collectIRNodes(page.getIRLibrary().getRoot()).getFirst();
    const auto entryName = entry[LibraryIds::name].toString().toStdString();
    ASSERT_TRUE(
        runWhilePumping([&] { return simulated.device.loadIR(60, page.getIRLibrary().getFileOf(entry), entryName); }));
    auto& slots = page.getSlotList();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return slots.getRows().size() > 60 && !slots.getRows()[60].name.empty(); }, 5s));

    slots.selectRow(60);
    pumpMessages(50);
    ASSERT_TRUE(page.getPreview().isVisible());
    EXPECT_TRUE(page.getPreview().getFactsText().contains("1800")) << page.getPreview().getFactsText();

    for (const auto& [label, rows] :
         { std::pair<const char*, std::vector<int>> { "an IR not from the library", { 50 } },
           { "an empty slot", { 61 } },
           { "two slots", { 60, 61 } } })
    {
        SCOPED_TRACE(label);
        slots.selectRow(60);
        pumpMessages(20);
        slots.deselectAllRows();
        for (const int row : rows)
            slots.selectRow(row, false, false);
        pumpMessages(50);
        EXPECT_FALSE(page.getPreview().isVisible());
    }
}
