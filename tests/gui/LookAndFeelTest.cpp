/*
 * Checks the program's look by drawing widgets into images and comparing single pixels, or counts
 * of pixels of one colour, with fixed values. A widget is either rendered whole, which also shows
 * that it picks up the default look, or a drawing method is called directly through paintInto, so
 * that hover and pressed states need no mouse. The fixture installs the look before a test and
 * takes it away afterwards. The sample points follow from the sizes set in each test, so a changed
 * size or margin moves the pixels to read.
 */
#include "gui/WidgetTestSupport.h"
#include "support/SimulatedDevice.h"
#include "ui/AppLookAndFeel.h"
#include "ui/TitleBarButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour background { 0xFF1C2026 };
const juce::Colour frameColour { 0xFF282F39 };

// Components under test use the program's look and feel, as the main window installs it.
class LookAndFeelTest : public ::testing::Test
{
protected:
    // The default look is global to the process, so TearDown has to undo this: nullptr brings back
    // JUCE's own default for tests outside the fixture.
    void SetUp() override { juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel()); }
    void TearDown() override { juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr); }
};

juce::Image paintInto(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    // The image starts cleared to transparent, so a pixel the callback leaves alone reads as
    // transparent and a half-opaque one keeps its alpha. Tests for unfilled areas and marker
    // opacity depend on this.
    juce::Image picture(juce::Image::ARGB, width, height, true);
    juce::Graphics g(picture);
    paint(g);
    return picture;
}
} // namespace

TEST_F(LookAndFeelTest, SchemeColoursReachTheWidgets)
{
    const std::pair<int, juce::uint32> samples[] = {
        { juce::ResizableWindow::backgroundColourId, 0xFF1C2026 },
        { juce::TextEditor::focusedOutlineColourId, 0xFFF7AA67 },
        { juce::TextButton::buttonColourId, 0xFF282F39 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF364258 },
        { juce::ProgressBar::foregroundColourId, 0xFF8C8C8C },
        { juce::ListBox::backgroundColourId, 0xFF282F39 },
        { juce::TooltipWindow::textColourId, 0xFFE6FAFF },
        { juce::Slider::rotarySliderFillColourId, 0xFF8F9FA7 },
    };
    // A component with no parent and no colours of its own falls back to the default look in
    // findColour, so the loop reads what a plain widget would get.
    juce::Component anyComponent;
    for (const auto& [id, argb] : samples)
        EXPECT_EQ(anyComponent.findColour(id).getARGB(), argb) << std::hex << id;

    juce::ListBox list;
    list.setSize(60, 40);
    EXPECT_EQ(renderComponent(list).getPixelAt(30, 20), juce::Colour(0xFF282F39));
}

TEST_F(LookAndFeelTest, TooltipTextStandsOutFromItsBackground)
{
    // Fault: the light tooltip text was drawn on the base look's pale yellow, and could not be read.
    const auto relativeLuminance = [](juce::Colour colour) {
        // Undoes the sRGB transfer curve for one channel, since the luminance weights apply to
        // linear light: 255 gives 1.0 and 0 gives 0.
        const auto linear = [](juce::uint8 channel) {
            const auto c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.getRed()) + 0.7152 * linear(colour.getGreen())
               + 0.0722 * linear(colour.getBlue());
    };
    // Contrast ratio as in WCAG, with the lighter colour on top so the order of arguments does not
    // matter. White on black gives 1.05 / 0.05 = 21, equal colours give 1; the 4.5 asked for below
    // is the AA level for normal text.
    const auto contrast = [&](juce::Colour a, juce::Colour b) {
        const auto la = relativeLuminance(a);
        const auto lb = relativeLuminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };

    auto& lookAndFeel = getAppLookAndFeel();
    const auto text = lookAndFeel.findColour(juce::TooltipWindow::textColourId);
    const auto picture = paintInto(
        400, 24, [&](juce::Graphics& g) { lookAndFeel.drawTooltip(g, "Loaded from /home/me/IRs/Desk.wav", 400, 24); });
    // Read 4 px from the right end at half height, as the colour behind the text.
    const auto shownBehind = picture.getPixelAt(396, 12);
    EXPECT_GE(contrast(text, shownBehind), 4.5) << shownBehind.toDisplayString(true);
    EXPECT_GT(countPixels(picture, picture.getBounds(), text), 0) << "the text is drawn in the tooltip's text colour";
}

TEST_F(LookAndFeelTest, TextButtonFrameIsAnUnfilledRoundedOutline)
{
    juce::TextButton button("OK");
    // The caption is removed so that the centre pixel tested below cannot fall on a letter.
    button.setButtonText({});
    button.setSize(100, 40);

    auto picture = renderComponent(button);
    EXPECT_EQ(picture.getPixelAt(2, 20), frameColour) << "2 px frame inset by 2 px";
    EXPECT_TRUE(picture.getPixelAt(50, 20).isTransparent()) << "not filled";
    EXPECT_TRUE(picture.getPixelAt(0, 20).isTransparent()) << "inset from the edge";

    auto& lookAndFeel = getAppLookAndFeel();
    // Draws the background in a given state and returns the left frame pixel, the same point
    // tested on the rendered button above.
    const auto strokeWhen = [&](juce::Colour colour, bool over, bool down) {
        return paintInto(100, 40,
                         [&](juce::Graphics& g) { lookAndFeel.drawButtonBackground(g, button, colour, over, down); })
            .getPixelAt(2, 20);
    };
    EXPECT_EQ(strokeWhen(frameColour, true, false), frameColour.brighter(0.1f)) << "dark colour brightens";
    EXPECT_EQ(strokeWhen(juce::Colours::white, true, false), juce::Colours::white.darker(0.1f)) << "light darkens";
    // Both flags are set here, as when the mouse presses a button it is over; the pressed shift of
    // 0.4 applies, not the hover shift of 0.1.
    EXPECT_EQ(strokeWhen(frameColour, true, true), frameColour.brighter(0.4f)) << "pressed";

    button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    picture = renderComponent(button);
    EXPECT_EQ(countPixels(picture, picture.getBounds(), juce::Colours::transparentBlack),
              picture.getWidth() * picture.getHeight())
        << "a transparent button draws no frame";
}

TEST_F(LookAndFeelTest, TextEditorOutlineIsOrangeOnlyWithFocus)
{
    juce::DocumentWindow window("editor", background, 0);
    window.setUsingNativeTitleBar(false);
    // The window takes ownership in setContentOwned and deletes the editor. Passing true there
    // sizes the window to the editor, which keeps its 120 x 30 and so the sample points below.
    auto* editor = new juce::TextEditor();
    editor->setSize(120, 30);
    window.setContentOwned(editor, true);
    window.setVisible(true);

    EXPECT_EQ(renderComponent(*editor).getPixelAt(1, 15), juce::Colour(0xFF364250));

    // Under Xvfb with other test windows about, the window may need a moment to take the focus.
    window.toFront(true);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            // Focus is asked for again on each poll, because a request made before the window is
            // active may come to nothing. The assertion stops the test on a timeout, as the
            // colours below mean nothing without focus.
            editor->grabKeyboardFocus();
            return editor->hasKeyboardFocus(true);
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(renderComponent(*editor).getPixelAt(1, 15), juce::Colour(0xFFF7AA67));
    EXPECT_EQ(renderComponent(*editor).getPixelAt(3, 15), background) << "2 px wide";

    // The editor is not asked to give up the focus first, so the plain outline comes from the
    // read-only state.
    editor->setReadOnly(true);
    EXPECT_EQ(renderComponent(*editor).getPixelAt(1, 15), juce::Colour(0xFF364250)) << "read-only editors stay plain";
}

TEST_F(LookAndFeelTest, WindowButtonsHaveTheirColoursAndStates)
{
    auto& lookAndFeel = getAppLookAndFeel();
    const std::tuple<int, const char*, juce::uint32> kinds[] = {
        { juce::DocumentWindow::closeButton, "close", 0xFFDD1100 },
        { juce::DocumentWindow::minimiseButton, "minimise", 0xFFAA8811 },
        { juce::DocumentWindow::maximiseButton, "maximise", 0xFF119911 },
    };
    for (const auto& [kind, name, argb] : kinds)
    {
        // The look hands over a raw pointer that the caller must delete. The cast then shows that
        // the button is the program's own type.
        std::unique_ptr<juce::Button> created(lookAndFeel.createDocumentWindowButton(kind));
        auto* button = dynamic_cast<TitleBarButton*>(created.get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), name);
        button->setSize(40, 40);

        // Paints a fresh image in the given state and reads the middle of the 40 x 40 button.
        const auto centreWhen = [&](bool over, bool down) {
            return paintInto(40, 40, [&](juce::Graphics& g) { button->paintButton(g, over, down); }).getPixelAt(20, 20);
        };
        const juce::Colour colour(argb);
        EXPECT_EQ(centreWhen(false, false), colour) << name;
        EXPECT_EQ(centreWhen(true, false), colour.brighter(0.4f)) << name;
        button->setEnabled(false);
        // 0x99 is 153, which is 60 % of 255: a disabled button is drawn at 0.6 opacity.
        EXPECT_EQ(centreWhen(false, false).getAlpha(), 0x99) << name;
    }

    // The shape fills a square of 1.8 r, r being 0.65 of half the side (0.6 while pressed).
    TitleBarButton square("square", juce::Colours::red,
                          [] {
                              // A unit square as the shape makes the filled part of one pixel row
                              // as wide as the whole scaled shape.
                              juce::Path p;
                              p.addRectangle(0.0f, 0.0f, 1.0f, 1.0f);
                              return p;
                          }(),
                          {});
    square.setSize(100, 100);
    const auto filledWidth = [&](bool down) {
        auto picture = paintInto(100, 100, [&](juce::Graphics& g) { square.paintButton(g, false, down); });
        return countPixels(picture, { 0, 50, 100, 1 }, juce::Colours::red);
    };
    // For a side of 100, half is 50: r = 0.65 * 50 = 32.5 gives 1.8 * 32.5 = 58.5, and pressed r =
    // 30 gives 54. Partly covered edge pixels are not pure red and are not counted, hence the
    // tolerance of 1.
    EXPECT_NEAR(filledWidth(false), 58.5, 1.0);
    EXPECT_NEAR(filledWidth(true), 54.0, 1.0);
}

TEST_F(LookAndFeelTest, TitleBarIsFilledAndHasNoGlassButtons)
{
    juce::DocumentWindow window("A title", background, juce::DocumentWindow::allButtons);
    // With a native title bar the system would draw it, and the window would have no buttons of
    // its own to test.
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(24);
    window.setSize(300, 100);

    const auto picture = renderComponent(window);
    EXPECT_EQ(picture.getPixelAt(2, 12), juce::Colour(0xFF364250));
    EXPECT_GT(countPixels(picture, { 0, 0, 300, 24 }, juce::Colour(0xFFD4ECF3)), 0) << "title in the text colour";
    EXPECT_NE(dynamic_cast<TitleBarButton*>(window.getCloseButton()), nullptr);
    saveScreenshot(window, "title-bar.png");
}

TEST_F(LookAndFeelTest, AlertBoxHasABandAndNoIcon)
{
    // A warning type is passed on purpose: the missing icon below must come from the look, not
    // from an alert that asked for none.
    juce::AlertWindow alert("Title", "Some message for the user", juce::MessageBoxIconType::WarningIcon);
    alert.addButton("OK", 1);
    alert.setSize(300, 150);
    const auto picture = renderComponent(alert);
    EXPECT_EQ(picture.getPixelAt(2, 2), juce::Colour(0xFF364250));
    // This row and the one at y 31 enclose the band's lower edge: 29 is still band, 31 is already
    // background.
    EXPECT_EQ(picture.getPixelAt(2, 29), juce::Colour(0xFF364250));
    EXPECT_EQ(picture.getPixelAt(2, 31), background);
    EXPECT_EQ(picture.getPixelAt(2, 60), background) << "no warning icon at the left";
    EXPECT_TRUE((getAppLookAndFeel().getAlertBoxWindowFlags() & juce::ComponentPeer::windowHasDropShadow) != 0);
    EXPECT_TRUE((getAppLookAndFeel().getAlertBoxWindowFlags() & juce::ComponentPeer::windowAppearsOnTaskbar) != 0);
}

TEST_F(LookAndFeelTest, TreeMarkerPointsRightWhenClosedAndDownWhenOpen)
{
    auto& lookAndFeel = getAppLookAndFeel();
    // On the transparent image the alpha of a pixel is the marker's opacity itself: 0.5 at rest,
    // 0.7 under the mouse.
    const auto marker = [&](bool open, bool over) {
        return paintInto(30, 30, [&](juce::Graphics& g) {
            lookAndFeel.drawTreeviewPlusMinusBox(g, { 0.0f, 0.0f, 30.0f, 30.0f }, juce::Colours::black, open, over);
        });
    };
    // The triangle fills the 18 x 18 area inside a 6 px margin.
    const auto closed = marker(false, false);
    EXPECT_NEAR(closed.getPixelAt(8, 15).getAlpha(), 0.5 * 255, 2);
    // Near the tip a right-pointing triangle is only a few pixels high around y 15, so (22, 8) is
    // outside it although within the 18 x 18 area. The open marker is tested with the axes
    // swapped.
    EXPECT_TRUE(closed.getPixelAt(22, 8).isTransparent());
    EXPECT_TRUE(closed.getPixelAt(3, 15).isTransparent());
    const auto open = marker(true, true);
    EXPECT_NEAR(open.getPixelAt(15, 8).getAlpha(), 0.7 * 255, 2);
    EXPECT_TRUE(open.getPixelAt(8, 22).isTransparent());
}

TEST_F(LookAndFeelTest, TableHeaderHasBandsAndColumnStrips)
{
    juce::TableHeaderComponent header;
    header.addColumn("Number", 1, 100);
    header.addColumn("Name", 2, 150);
    header.setSize(400, 28);

    const auto picture = renderComponent(header);
    const juce::Colour fill { 0xFF36424F }, separator { 0xFF282F39 };
    EXPECT_EQ(picture.getPixelAt(5, 2), fill);
    EXPECT_EQ(picture.getPixelAt(300, 2), fill) << "beyond the columns";
    // The header is 28 px high, so a 5 px band covers y 23 to 27 and row 22 is the last above it.
    EXPECT_EQ(picture.getPixelAt(50, 23), separator) << "bottom band of 5 px";
    EXPECT_EQ(picture.getPixelAt(50, 22), fill);
    // The first column ends at x 100, so its strip covers 96 to 99 and 95 is still fill. The
    // second ends at 100 + 150 = 250, which puts 247 in its strip.
    EXPECT_EQ(picture.getPixelAt(97, 2), separator) << "4 px at the right end of a column";
    EXPECT_EQ(picture.getPixelAt(95, 2), fill);
    EXPECT_EQ(picture.getPixelAt(247, 2), separator);
    EXPECT_GT(countPixels(picture, { 0, 0, 250, 26 }, juce::Colour(0xFFA9A9A9)), 0) << "titles in grey";
}

TEST_F(LookAndFeelTest, ToggleButtonShowsItsTickBoxAndCaption)
{
    juce::ToggleButton toggle("Notify me");
    toggle.setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setSize(200, 24);
    const auto off = renderComponent(toggle);
    toggle.setToggleState(true, juce::dontSendNotification);
    const auto on = renderComponent(toggle);

    // Compares the two states pixel by pixel within the 16 x 16 box, so the test does not depend
    // on the tick's shape or colour.
    int differing = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            differing += off.getPixelAt(x, y) != on.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 5) << "the tick box at (4, 4) shows the state";
    // White was set as the caption colour above to make it countable; a tick drawn in pure white
    // would fail this check too.
    EXPECT_EQ(countPixels(on, { 0, 0, 30, 24 }, juce::Colours::white), 0) << "no caption over the box";
    EXPECT_GT(countPixels(on, { 30, 0, 170, 24 }, juce::Colours::white), 0) << "caption from x 30";
}
