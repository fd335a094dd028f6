#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRPageComponent.h"
#include "ir/SlotSetDialogs.h"
#include "support/Watchdog.h"
#include "ui/UiFont.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace
{
// A Japanese run: the language setting, the shipped translation and the program's look.
struct JapaneseRun
{
    ScopedLanguageSetting language { "ja" };
    ScopedJapaneseTexts texts;
    ScopedAppLookAndFeel look;
};

void expectButtonsShowTheirWholeText(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            EXPECT_LE(button->getBestWidthForHeight(button->getHeight()), button->getWidth())
                << button->getButtonText();
        }
    }
}
} // namespace

// The "Load slot set" dialog and the name question show every Japanese text whole: the buttons
// are wide enough for their words and the table's headings for theirs.
TEST(JapaneseLayout, SlotSetDialogsShowTheirWholeTexts)
{
    Watchdog watchdog(60s);
    JapaneseRun japanese;
    ScopedTempFolder temp;
    SimulatedDevice simulated;
    IRPageComponent page(simulated.device, LibraryFolders(temp.get().getChildFile("program")));
    ASSERT_TRUE(simulated.connect());
    auto& list = page.getSlotList();
    ASSERT_TRUE(pumpMessagesUntil([&list] { return list.getNumRows() > 0; }, 10s));
    std::vector<std::string> names;
    for (const auto& row : list.getRows())
        names.push_back(row.name);
    ASSERT_TRUE(list.getSlotSets()->saveSet(TRANS("Slot set") + " 2026-12-13 18-00", names, 50).wasOk());

    showSlotSetsDialog(list);
    pumpMessages(50);
    auto* sets = findDialogContent<SlotSetsComponent>();
    ASSERT_NE(sets, nullptr);
    expectButtonsShowTheirWholeText(*sets);
    auto& header = sets->getTable().getHeader();
    const auto headingFont = makeUiFont(16.0f, juce::Font::bold);
    for (int i = 0; i < header.getNumColumns(true); ++i)
    {
        const auto id = header.getColumnIdOfIndex(i, true);
        EXPECT_LE(headingFont.getStringWidth(header.getColumnName(id)), header.getColumnWidth(id) - 8)
            << header.getColumnName(id);
    }
    saveScreenshot(*sets->getTopLevelComponent(), "ja-set-dialog.png");

    list.performRowMenuItem(SlotListView::saveSlotSetMenuItem);
    pumpMessages(50);
    auto* question = findAlertWindow();
    ASSERT_NE(question, nullptr);
    expectButtonsShowTheirWholeText(*question);
    saveScreenshot(*question, "ja-set-name.png");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages(50);
}

// The notice of a list without a pedal, the first thing a first start shows, keeps its texts
// inside the list at its narrowest (beside the widest library) and in a usual window: the steps
// wrap and the heading is squeezed, none is cut at the right edge.
TEST(JapaneseLayout, TheNoPedalNoticeKeepsItsTextsInsideTheList)
{
    struct Case
    {
        const char* language;
        int width;
        const char* picture;
    };
    const Case cases[] = {
        { "ja", 1140 - IRPageComponent::dividerWidth - IRPageComponent::defaultLibraryWidth, "ja-first-start.png" },
        { "ja", IRPageComponent::minimumSlotListWidth, "ja-first-start-narrow.png" },
        { "en", IRPageComponent::minimumSlotListWidth, "en-first-start-narrow.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.width << " px");
        ScopedLanguageSetting language(c.language);
        std::optional<ScopedJapaneseTexts> texts;
        if (juce::String(c.language) == "ja")
            texts.emplace();
        ScopedAppLookAndFeel look;
        UnpluggedPedal unplugged;
        SlotListView list(unplugged.pedal);
        list.setSize(c.width, 560);
        const auto picture = renderComponent(list);
        saveArtefactImage(picture, c.picture);

        // Nothing drawn in the margin at the right, below the table's header.
        const juce::Rectangle<int> margin(c.width - SlotListView::overlayRightMargin, SlotListView::headerHeight,
                                          SlotListView::overlayRightMargin, 560 - SlotListView::headerHeight);
        const auto background = picture.getPixelAt(margin.getX(), margin.getY());
        EXPECT_EQ(countPixels(picture, margin, background), margin.getWidth() * margin.getHeight());
    }
}
