#include "WidgetTestSupport.h"

#include "ir/IRPageComponent.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"

#include <gtest/gtest.h>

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

// The page in memory on a simulated pedal that is never started, its library in a temporary folder.
class IRPageLayout : public ::testing::Test
{
protected:
    void dragDivider(int dx)
    {
        auto& bar = page.getDivider();
        const juce::Point<float> from { 2.0f, 100.0f };
        bar.mouseDown(makeMouseEvent(bar, from));
        bar.mouseDrag(makeDragEvent(bar, from, from.translated(static_cast<float>(dx), 0.0f)));
        bar.mouseUp(makeDragEvent(bar, from, from.translated(static_cast<float>(dx), 0.0f)));
    }

    int libraryWidth() { return page.getLibrary().getWidth(); }
    int slotListWidth() { return page.getSlotList().getWidth(); }

    ScopedTempFolder temp;
    SimulatedDevice simulated;
    IRPageComponent page { simulated.device, LibraryFolders(temp.get()) };
};

// The layout manager shares the room left over by the preferred sizes among the items, so
// the library is a little wider than 256 px at most widths; the limits are what holds.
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
    EXPECT_LE(library.getRight(), width);
    EXPECT_GE(list.getWidth() * 2, width) << "at least half";
    EXPECT_LE(list.getWidth() * 10, width * 9) << "at most nine tenths";
    EXPECT_GE(library.getWidth(), 256);
    EXPECT_LE(library.getWidth(), 360);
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
    EXPECT_EQ(page.getSlotList().getWidth() + IRPageComponent::dividerWidth + libraryWidth(), 1280);
    const auto picture = renderComponent(page);
    EXPECT_TRUE(isCloseTo(picture.getPixelAt(500, 580), juce::Colour(0xFF1A1E24))) << "the bottom shows the page";
}

TEST_F(IRPageLayout, DividerWidensTheLibraryTo360AndNeverNarrowsTheSlotListBelowHalf)
{
    struct Case
    {
        int pageWidth;
        int drag;
        int library;
    };
    const Case cases[] = {
        { 1280, -1000, 360 }, // the library's widest
        { 1280, 1000, 256 },  // the library's narrowest
        { 600, -1000, 296 },  // stopped by the slot list's half of the width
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
