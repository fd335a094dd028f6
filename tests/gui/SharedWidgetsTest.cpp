/*
 * Paints PictureButton and PictureComponent into off-screen images and checks which picture,
 * caption colour or tint ended up where. The source pictures are plain fills, so the colour of one
 * pixel tells which picture was drawn, and a transparent pixel tells that nothing was drawn there.
 * Pointer and press states go to paintButton as arguments, while toggled and enabled are set on
 * the button beforehand. Double clicks are made by calling the button's handler directly, so no
 * window or real pointer takes part.
 */
#include "gui/WidgetTestSupport.h"
#include "ui/PictureButton.h"
#include "ui/PictureComponent.h"

#include <gtest/gtest.h>

namespace
{
// The fill replaces the pixels instead of blending over them, so a colour with alpha gives a
// picture that is itself translucent; the tint test relies on this.
juce::Image solid(juce::Colour colour, int width = 20, int height = 20)
{
    juce::Image picture(juce::Image::ARGB, width, height, true);
    picture.clear(picture.getBounds(), colour);
    return picture;
}

// The image takes the button's size, so setSize must come first. It starts fully transparent,
// which lets a test tell unpainted places from painted ones.
juce::Image paintButton(PictureButton& button, bool over, bool down)
{
    juce::Image picture(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(picture);
    button.paintButton(g, over, down);
    return picture;
}

const juce::Colour red { 0xFFFF0000 }, green { 0xFF00FF00 }, blue { 0xFF0000FF }, grey { 0xFF808080 };
} // namespace

TEST(PictureButton, ShowsThePictureOfItsState)
{
    struct Case
    {
        const char* what;
        bool over, down, toggled, enabled;
        // The colour expected from the button that has all four pictures; what the other two
        // should show is worked out in the loop.
        juce::Colour withAll;
    };
    // The last row turns every state on and then disables the button, so it shows that disabled
    // wins over pressed, over and toggled.
    const Case cases[] = {
        { "normal", false, false, false, true, red },  { "pointer over", true, false, false, true, green },
        { "pressed", true, true, false, true, blue },  { "toggled on", false, false, true, true, blue },
        { "disabled", true, true, true, false, grey },
    };

    PictureButton onlyNormal("only normal"), allFour("all four"), noDown("no down picture");
    onlyNormal.setImages(solid(red), {}, {}, {});
    allFour.setImages(solid(red), solid(green), solid(blue), solid(grey));
    noDown.setImages(solid(red), solid(green), {}, {});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (auto* button : { &onlyNormal, &allFour, &noDown })
        {
            button->setSize(20, 20);
            button->setToggleState(c.toggled, juce::dontSendNotification);
            button->setEnabled(c.enabled);
        }
        EXPECT_EQ(paintButton(onlyNormal, c.over, c.down).getPixelAt(10, 10), red) << "only a normal picture";
        EXPECT_EQ(paintButton(allFour, c.over, c.down).getPixelAt(10, 10), c.withAll);
        // Runs for the pressed, toggled and disabled rows. The first two fall back to the over
        // picture, even though the pointer is not over in the toggled row; the disabled row falls
        // back to the normal picture, as this button has no disabled one.
        if (c.down || c.toggled)
        {
            EXPECT_EQ(paintButton(noDown, c.over, c.down).getPixelAt(10, 10), c.enabled ? green : red)
                << "pressed without a down picture shows the over picture";
        }
    }
}

TEST(PictureButton, PlacesThePictureByItsFlags)
{
    PictureButton button("place");
    button.setImages(solid(red, 20, 10), {}, {}, {});
    button.setSize(40, 40);

    // Scaled, keeping proportions: 40 x 20 at the bottom.
    auto picture = paintButton(button, false, false);
    // The 20 x 10 picture doubles to 40 x 20 and fills rows 20 to 39, so row 10 is empty and row
    // 30 is red.
    EXPECT_TRUE(picture.getPixelAt(20, 10).isTransparent());
    EXPECT_EQ(picture.getPixelAt(1, 30), red);

    button.setKeepsProportions(false);
    picture = paintButton(button, false, false);
    EXPECT_EQ(picture.getPixelAt(1, 1), red) << "stretched over the whole button";

    // At its own size the picture covers x 10 to 29 and y 15 to 24 of the button: (20, 20) is
    // inside, (5, 20) is left of it and (20, 10) above it.
    button.setScalesImage(false);
    picture = paintButton(button, false, false);
    EXPECT_EQ(picture.getPixelAt(20, 20), red) << "own size, centred";
    EXPECT_TRUE(picture.getPixelAt(5, 20).isTransparent());
    EXPECT_TRUE(picture.getPixelAt(20, 10).isTransparent());
}

TEST(PictureButton, CaptionUsesTheColourOfTheState)
{
    PictureButton button("IR");
    button.setButtonText("IR");
    button.setSize(72, 72);
    button.setColour(PictureButton::captionColourId, red);
    button.setColour(PictureButton::captionOverColourId, green);
    button.setColour(PictureButton::captionDownColourId, blue);
    button.setColour(PictureButton::captionDisabledColourId, grey);

    // The button has no picture, so these colours can come from nothing but the caption.
    EXPECT_EQ(countPixels(paintButton(button, false, false), { 0, 0, 72, 72 }, red), 0) << "caption off at first";

    button.setShowsCaption(true);
    const std::pair<bool, juce::Colour> states[] = { { false, red }, { true, green } };
    for (const auto& [over, colour] : states)
    {
        const auto picture = paintButton(button, over, false);
        EXPECT_GT(countPixels(picture, { 0, 0, 72, 16 }, colour), 0);
        EXPECT_EQ(countPixels(picture, { 0, 16, 72, 56 }, colour), 0) << "only in the top line";
    }
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_GT(countPixels(paintButton(button, false, false), { 0, 0, 72, 16 }, blue), 0);
    // The button is still toggled on here, so the grey caption shows that disabled wins over
    // toggled.
    button.setEnabled(false);
    EXPECT_GT(countPixels(paintButton(button, false, false), { 0, 0, 72, 16 }, grey), 0);
}

TEST(PictureButton, DoubleClickReachesTheParentOrTheListModel)
{
    struct Parent : juce::Component
    {
        int doubleClicks = 0;
        void mouseDoubleClick(const juce::MouseEvent&) override { ++doubleClicks; }
    } parent;
    PictureButton child("child");
    parent.addAndMakeVisible(child);
    child.mouseDoubleClick(makeMouseEvent(child, { 2.0f, 2.0f }, {}, 2));
    EXPECT_EQ(parent.doubleClicks, 1);

    struct Model : juce::ListBoxModel
    {
        std::vector<int> doubleClickedRows;
        int getNumRows() override { return 3; }
        void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
        juce::Component* refreshComponentForRow(int, bool, juce::Component* existing) override
        {
            // The list box owns the component returned here. Handing back the existing one reuses
            // it; returning another would oblige this method to delete the old one.
            return existing != nullptr ? existing : new PictureButton("row button");
        }
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override { doubleClickedRows.push_back(row); }
    } model;
    // Declared after the model it points to, so the list is destroyed first.
    juce::ListBox list("list", &model);
    list.setRowHeight(20);
    list.setSize(100, 100);
    // Creates the row components. Five rows of 20 pixels fit into the height of 100, so the last
    // of the three rows has its button.
    list.updateContent();

    auto* rowButton = dynamic_cast<PictureButton*>(list.getComponentForRowNumber(2));
    ASSERT_NE(rowButton, nullptr);
    rowButton->mouseDoubleClick(makeMouseEvent(*rowButton, { 2.0f, 2.0f }, {}, 2));
    EXPECT_EQ(model.doubleClickedRows, std::vector<int> { 2 });
}

TEST(PictureComponent, DrawsThePictureWithItsPlacementAndTint)
{
    // Without a tint from the component or its look and feel, the picture keeps its colours.
    juce::LookAndFeel_V4 juceDefaults;
    ASSERT_FALSE(juceDefaults.isColourSpecified(PictureComponent::tintColourId)) << "an id of JUCE's own";
    juce::LookAndFeel_V4 tinting;
    tinting.setColour(PictureComponent::tintColourId, green);
    // Declared after both look and feels, so it is destroyed while the one it uses still exists.
    PictureComponent image;
    image.setLookAndFeel(&juceDefaults);
    image.setSize(40, 20);
    image.setImage(solid(red, 10, 10));

    auto picture = renderComponent(image);
    EXPECT_EQ(picture.getPixelAt(20, 10), red) << "centred and scaled to 20 x 20";
    EXPECT_TRUE(picture.getPixelAt(2, 10).isTransparent());

    // The picture is smaller than the component, so it now stays 10 x 10 and covers x 0 to 9 and y
    // 5 to 14. The two sample points therefore swap their results.
    image.setImagePlacement(juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid
                            | juce::RectanglePlacement::onlyReduceInSize);
    picture = renderComponent(image);
    EXPECT_EQ(picture.getPixelAt(2, 10), red);
    EXPECT_TRUE(picture.getPixelAt(20, 10).isTransparent());

    // The tint fills the picture's alpha: a half-transparent picture becomes half-transparent
    // green, whether the tint comes from the look and feel or from the component.
    const auto expectHalfTransparentGreen = [&](const char* tintFrom) {
        const auto tinted = renderComponent(image);
        // Colour and alpha are checked apart, with some tolerance, because blending a translucent
        // colour rounds. Half of 255 gives the alpha of about 128.
        EXPECT_TRUE(isCloseTo(tinted.getPixelAt(2, 10).withAlpha(1.0f), green)) << tintFrom;
        EXPECT_NEAR(tinted.getPixelAt(2, 10).getAlpha(), 128, 2) << tintFrom;
        EXPECT_TRUE(tinted.getPixelAt(20, 10).isTransparent()) << tintFrom;
    };
    image.setImage(solid(red.withAlpha(0.5f), 10, 10));
    image.setLookAndFeel(&tinting);
    expectHalfTransparentGreen("tint from the look and feel");
    // Takes the tinting look and feel away again, so that the second check can pass only through
    // the component's own colour.
    image.setLookAndFeel(&juceDefaults);
    image.setColour(PictureComponent::tintColourId, green);
    expectHalfTransparentGreen("tint set on the component");
}
