#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRPageComponent.h"
#include "ir/LibraryTreeItem.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/SlotLoader.h"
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
    EXPECT_TRUE(pumpMessagesUntil([&] { return !page.getPreview().isReading(); }, 10s));
    ASSERT_TRUE(page.getPreview().isVisible());
    EXPECT_TRUE(page.getPreview().getAnalysis().has_value()) << page.getPreview().getMessage();
    EXPECT_TRUE(page.getPreview().getFactsText().contains("2400")) << page.getPreview().getFactsText();
    // The entry's loudness follows as soon as the library's meter has it.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !page.getLoudnessMeter().isMeasuring(); }, 10s));
    EXPECT_TRUE(page.getPreview().getFactsText().contains(", Loudness: ")) << page.getPreview().getFactsText();
    EXPECT_TRUE(page.getPreview().getFactsText().endsWith(" dB")) << page.getPreview().getFactsText();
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

// A pedal slot previews the file its record names, however alike the names the pedal keeps: two
// entries whose names cut to the same 20 bytes each show in their own slot, and a load into the
// selected slot shows at once. A slot without a record, or whose file is gone, says so in the
// preview; an empty slot or more than one slot closes it.
TEST(IRPagePreview, ASlotPreviewsTheFileItsRecordNames)
{
    ScopedLanguageSetting language("en");
    ScopedTempFolder folder;
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.connect());
    IRPageComponent page(simulated.device, LibraryFolders(folder.get().getChildFile("program")));
    page.setSize(1280, 640);
    auto& library = page.getLibrary();
    const auto sources = folder.get().getChildFile("sources");
    library.importFiles(
        juce::StringArray { writeTestWav(sources.getChildFile("Greenback 4x12 SM57 edge.wav"), 1800).getFullPathName(),
                            writeTestWav(sources.getChildFile("Greenback 4x12 SM57 cap.wav"), 2200).getFullPathName() },
        -1);
    const auto entries = collectIRNodes(page.getIRLibrary().getRoot());
    ASSERT_EQ(entries.size(), 2);
    const SlotLoader loader(
        [&simulated](uint16_t slot, const juce::File& file, const std::string& name, std::string& failure) {
            return simulated.device.loadIR(slot, file, name, failure);
        },
        PedalFacts::maxIRFileBytes, &page.getSlotSets());
    auto& slots = page.getSlotList();
    const auto load = [&](int slot, const juce::ValueTree& entry) {
        const auto file = page.getIRLibrary().getFileOf(entry);
        const auto name = nameForPedal(entry[LibraryIds::name].toString().toStdString());
        ASSERT_TRUE(runWhilePumping([&] {
            return loader.load({ slot, file, name, { SlotSource::Kind::library, file.getFileName() } }).wasLoaded();
        }));
        // As at the end of a load flow: the list is rebuilt once the record is written.
        slots.refreshFromDevice();
        ASSERT_EQ(slots.getRows().at(static_cast<std::size_t>(slot)).name, name);
    };
    ASSERT_NO_FATAL_FAILURE(load(60, entries[0]));
    ASSERT_NO_FATAL_FAILURE(load(61, entries[1]));
    ASSERT_EQ(slots.getRows()[60].name, slots.getRows()[61].name) << "the pedal keeps the same name for both";

    auto& preview = page.getPreview();
    const auto previewOf = [&](int slot) {
        slots.selectRow(slot);
        pumpMessages(50);
        EXPECT_TRUE(pumpMessagesUntil([&] { return !preview.isReading(); }, 10s));
        EXPECT_TRUE(preview.isVisible());
        return preview.getAnalysis().has_value() ? preview.getFactsText() : preview.getMessage();
    };
    for (const auto& [slot, facts] : { std::pair { 60, "1800 samples" }, { 61, "2200 samples" } })
    {
        const auto shown = previewOf(slot);
        EXPECT_TRUE(shown.contains(facts)) << slot << ": " << shown;
    }
    EXPECT_EQ(previewOf(50), "Where this slot's IR was loaded from is not known.") << "filled before the program";

    slots.selectRow(60);
    ASSERT_NO_FATAL_FAILURE(load(60, entries[1]));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !preview.isReading(); }, 10s));
    EXPECT_TRUE(preview.getFactsText().contains("2200 samples"))
        << "the selected slot's new IR: " << preview.getMessage();

    const auto gone = page.getIRLibrary().getFileOf(entries[1]);
    ASSERT_TRUE(gone.deleteFile());
    EXPECT_EQ(previewOf(61), "The file this slot's IR was loaded from is gone: " + gone.getFullPathName());

    for (const auto& [label, rows] :
         { std::pair<const char*, std::vector<int>> { "an empty slot", { 62 } }, { "two slots", { 60, 50 } } })
    {
        SCOPED_TRACE(label);
        slots.selectRow(60);
        pumpMessages(20);
        slots.deselectAllRows();
        for (const int row : rows)
            slots.selectRow(row, false, false);
        pumpMessages(50);
        EXPECT_FALSE(preview.isVisible());
    }
}
