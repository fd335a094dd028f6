#include "WidgetTestSupport.h"

#include "foundation/AppSettings.h"

#include "ir/IRPageComponent.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A drag of `component` from `from` to `to`, as JUCE reports it on the way.
juce::MouseEvent makeDragEvent(juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), to, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, from, now, 1, false);
}
} // namespace

// The page in memory on a simulated pedal that is never started, its library in a temporary
// folder and its settings in a store of their own.
class IRPageLayout : public ::testing::Test
{
protected:
    static void dragDivider(IRPageComponent& page, int dx)
    {
        auto& bar = page.getDivider();
        const juce::Point<float> from { 2.0f, 100.0f };
        bar.mouseDown(makeMouseEvent(bar, from));
        bar.mouseDrag(makeDragEvent(bar, from, from.translated(static_cast<float>(dx), 0.0f)));
        bar.mouseUp(makeDragEvent(bar, from, from.translated(static_cast<float>(dx), 0.0f)));
    }
    void dragDivider(int dx) { dragDivider(page, dx); }

    int libraryWidth() { return page.getLibrary().getWidth(); }

    TemporarySettings settings;
    ScopedTempFolder temp;
    SimulatedDevice simulated;
    IRPageComponent page { simulated.device, LibraryFolders(temp.get()) };
};

// The slot list keeps its usable width while the page has room for it beside the narrowest library.
void expectWithinLimits(IRPageComponent& page)
{
    const int width = page.getWidth();
    const auto list = page.getSlotList().getBounds();
    const auto bar = page.getDivider().getBounds();
    const auto library = page.getLibrary().getBounds();
    EXPECT_EQ(list.getX(), 0);
    EXPECT_EQ(bar.getX(), list.getRight());
    EXPECT_EQ(bar.getWidth(), IRPageComponent::dividerWidth);
    EXPECT_EQ(library.getX(), bar.getRight());
    EXPECT_EQ(library.getRight(), width);
    EXPECT_GE(library.getWidth(), IRPageComponent::minimumLibraryWidth);
    EXPECT_GE(list.getWidth(), std::min(+IRPageComponent::minimumSlotListWidth,
                                        width - IRPageComponent::dividerWidth - IRPageComponent::minimumLibraryWidth));
    for (const auto& area : { list, bar, library })
        EXPECT_EQ(area.getHeight(), page.getHeight() - IRPageComponent::bottomMargin);
}

TEST_F(IRPageLayout, SlotListDividerAndLibrarySitSideBySideAboveTheBottomMargin)
{
    for (const int width : { 600, 1280, 2000, 3000 })
    {
        SCOPED_TRACE(width);
        page.setSize(width, 602);
        expectWithinLimits(page);
    }
    page.setSize(1280, 602);
    EXPECT_EQ(libraryWidth(), IRPageComponent::defaultLibraryWidth);
    const auto picture = renderComponent(page);
    EXPECT_TRUE(isCloseTo(picture.getPixelAt(500, 580), juce::Colour(0xFF1A1E24))) << "the bottom shows the page";
    const auto bar = page.getDivider().getBounds();
    EXPECT_GE(countPixels(picture, bar, DividerBar::gripColour), 10) << "the grip shows";
    EXPECT_GT(countPixels(picture, bar, DividerBar::barColour), bar.getHeight())
        << "the bar stands apart from the page";
}

TEST_F(IRPageLayout, DividerWidensTheLibraryUntilTheSlotListHasItsUsableWidth)
{
    struct Case
    {
        int pageWidth;
        int drag;
        int library;
    };
    const Case cases[] = {
        { 1280, -1000, 1280 - IRPageComponent::dividerWidth - IRPageComponent::minimumSlotListWidth }, // the widest
        { 1280, 1000, IRPageComponent::minimumLibraryWidth },                                          // the narrowest
        { 2000, -300, IRPageComponent::minimumLibraryWidth + 300 }, // past the old 360 px cap
        { 600, -1000, IRPageComponent::minimumLibraryWidth },       // no room: the library keeps its narrowest
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pageWidth << " px, drag " << c.drag);
        page.setSize(c.pageWidth, 500);
        dragDivider(c.drag);
        EXPECT_EQ(libraryWidth(), c.library);
        expectWithinLimits(page);
    }

    page.setSize(1280, 500);
    dragDivider(1000);
    const int before = libraryWidth();
    dragDivider(-50);
    EXPECT_EQ(libraryWidth(), before + 50) << "free movement between the limits";
}

// The width the divider was left at comes back at the next start; a narrower page gives the
// library less of it for as long as it is narrower.
TEST_F(IRPageLayout, TheLibraryWidthIsRestoredAtTheNextStart)
{
    page.setSize(1600, 500);
    dragDivider(-400);
    const int chosen = IRPageComponent::defaultLibraryWidth + 400;
    ASSERT_EQ(libraryWidth(), chosen);
    EXPECT_EQ(settings.get().getIntValue(SettingKeys::libraryWidth), chosen);

    IRPageComponent restarted(simulated.device, LibraryFolders(temp.get()));
    restarted.setSize(1600, 500);
    EXPECT_EQ(restarted.getLibrary().getWidth(), chosen);
    restarted.setSize(1140, 500);
    EXPECT_EQ(restarted.getLibrary().getWidth(),
              1140 - IRPageComponent::dividerWidth - IRPageComponent::minimumSlotListWidth);
    restarted.setSize(1600, 500);
    EXPECT_EQ(restarted.getLibrary().getWidth(), chosen) << "the choice outlives a narrower window";
}
