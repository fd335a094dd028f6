/*
 * Supplies the colours and drawing routines that JUCE calls while it paints the program's windows
 * and controls. The constructor fills the colour table once; title text, editor outlines and alert
 * boxes then ask the component through findColour, so a colour set on one component wins over the
 * table. Title bar and table header fills come from the constants below instead, which no
 * component can override. Heading width and heading drawing share one font and one inset, so a
 * measured width agrees with what is painted. Default font names are swapped for real faces
 * whenever a typeface is requested.
 */
#include "ui/AppLookAndFeel.h"

#include "ui/TickBoxPictures.h"
#include "ui/TitleBarButton.h"
#include "ui/UiFont.h"

namespace
{
const juce::Colour titleBarColour { 0xFF364250 };
const juce::Colour headerColour { 0xFF36424F };
const juce::Colour headerSeparatorColour { 0xFF282F39 };
const juce::Colour headerTextColour { 0xFFA9A9A9 };
const juce::Colour sortArrowColour { 0xFF808080 };
constexpr int headingInset = 4;

juce::Font headingFont()
{
    return makeUiFont(16.0f, juce::Font::bold);
}

juce::Path makeCross()
{
    // The diagonals are about 1.41 long, against 1 for the strokes of the bar and the plus, so
    // 0.25 * 1.4 = 0.35 keeps nearly the same thickness in proportion to length.
    constexpr float thickness = 0.25f * 1.4f;
    juce::Path shape;
    shape.addLineSegment({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
    shape.addLineSegment({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
    return shape;
}

juce::Path makeBar()
{
    juce::Path shape;
    shape.addLineSegment({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
    return shape;
}

juce::Path makePlus()
{
    juce::Path shape;
    shape.addLineSegment({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
    shape.addLineSegment({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
    return shape;
}

juce::Path makeFullScreenFrame()
{
    // The open outline stops at (45, 100) and (100, 45), both on the edges of the square added
    // below, so the two read as one window partly behind another.
    juce::Path frame;
    frame.startNewSubPath(45.0f, 100.0f);
    frame.lineTo(0.0f, 100.0f);
    frame.lineTo(0.0f, 0.0f);
    frame.lineTo(100.0f, 0.0f);
    frame.lineTo(100.0f, 45.0f);
    frame.addRectangle(45.0f, 45.0f, 100.0f, 100.0f);
    // Turns the centre lines into the outline of a 30-unit stroke, a shape that can be filled like
    // the others. JUCE allows the source and the target to be the same path.
    juce::PathStrokeType(30.0f).createStrokedPath(frame, frame);
    return frame;
}
} // namespace

AppLookAndFeel::AppLookAndFeel()
{
    const std::pair<int, juce::uint32> scheme[] = {
        { juce::PopupMenu::backgroundColourId, 0xFF1C2026 },
        { juce::PopupMenu::textColourId, 0xFFDFF8FF },
        { juce::PopupMenu::highlightedTextColourId, 0xFFDFF8FF },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF364258 },
        { juce::TextEditor::backgroundColourId, 0xFF1C2026 },
        { juce::TextEditor::outlineColourId, 0xFF364250 },
        { juce::TextEditor::textColourId, 0xFFFFFFFF },
        { juce::TextEditor::highlightColourId, 0xFFD4ECF3 },
        { juce::TextEditor::highlightedTextColourId, 0xFF000000 },
        { juce::TextEditor::focusedOutlineColourId, 0xFFF7AA67 },
        { juce::CaretComponent::caretColourId, 0xFF8C8C8C },
        { juce::TextButton::buttonColourId, 0xFF282F39 },
        { juce::TextButton::textColourOffId, 0xFFD4ECF3 },
        { juce::ComboBox::buttonColourId, 0xFF282F39 },
        { juce::ComboBox::textColourId, 0xFF8C8C8C },
        { juce::ComboBox::arrowColourId, 0xFF8C8C8C },
        { juce::ComboBox::outlineColourId, 0xFF5C5C5C },
        { juce::AlertWindow::backgroundColourId, 0xFF1C2026 },
        { juce::AlertWindow::textColourId, 0xFFD4ECF3 },
        { juce::AlertWindow::outlineColourId, 0xFF364250 },
        { juce::DocumentWindow::textColourId, 0xFFD4ECF3 },
        { juce::ResizableWindow::backgroundColourId, 0xFF1C2026 },
        { juce::ProgressBar::backgroundColourId, 0xFF282F39 },
        { juce::ProgressBar::foregroundColourId, 0xFF8C8C8C },
        { juce::BubbleComponent::backgroundColourId, 0xFF3D527D },
        // The base look's tooltip is pale yellow, on which this light text cannot be read.
        { juce::TooltipWindow::backgroundColourId, 0xFF1C2026 },
        { juce::TooltipWindow::outlineColourId, 0xFF364250 },
        { juce::TooltipWindow::textColourId, 0xFFE6FAFF },
        { juce::ListBox::backgroundColourId, 0xFF282F39 },
        { juce::Slider::rotarySliderFillColourId, 0xFF8F9FA7 },
        { juce::Slider::rotarySliderOutlineColourId, 0xFF8F9FA7 },
    };
    // Ids missing from the list keep the colours that LookAndFeel_V3 gave them.
    for (const auto& [id, argb] : scheme)
        setColour(id, juce::Colour(argb));

    // This setting belongs to the whole process and is read once here, unlike the default faces,
    // which getTypefaceForFont looks up on each call.
    juce::Font::setFallbackFontName(getDefaultTypefaceNames().fallback);
}

void AppLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    g.fillAll(titleBarColour);

    const auto font = makeUiFont(14.0f, juce::Font::bold);
    g.setFont(font);

    int textW = font.getStringWidth(window.getName());
    int iconW = 0;
    int iconH = 0;
    // The height check also guards the division below. The icon takes the font's height and keeps
    // its proportions, with 4 pixels added as a gap: 64 by 32 at height 14 gives 64 * 14 / 32 + 4
    // = 32.
    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int)font.getHeight();
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    // From here textW covers icon and title together, so the pair is placed as one. It is centred
    // on the whole bar, then pushed left if it would leave the title space: with w 400, textW 100
    // and a space from 10 to 210, it starts at 150, ends at 250, and so moves to 110.
    textW = juce::jmin(titleSpaceW, textW + iconW);
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax(titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // Setting the colour replaces the opacity chosen for the icon, so the title is not dimmed in
    // an inactive window. A name too long for the remaining width ends in an ellipsis.
    g.setColour(window.findColour(juce::DocumentWindow::textColourId));
    g.drawText(window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

// The window that asks takes ownership of the returned button. The maximise button is the one
// given two different shapes, a plus and the window frame; an unknown type asserts in debug builds
// and yields null.
juce::Button* AppLookAndFeel::createDocumentWindowButton(int buttonType)
{
    switch (buttonType)
    {
    case juce::DocumentWindow::closeButton:
        return new TitleBarButton("close", juce::Colour(0xFFDD1100), makeCross(), makeCross());
    case juce::DocumentWindow::minimiseButton:
        return new TitleBarButton("minimise", juce::Colour(0xFFAA8811), makeBar(), makeBar());
    case juce::DocumentWindow::maximiseButton:
        return new TitleBarButton("maximise", juce::Colour(0xFF119911), makePlus(), makeFullScreenFrame());
    default:
        jassertfalse;
        return nullptr;
    }
}

// Draws an outline with no fill, so whatever lies behind the button shows through. A transparent
// background colour therefore leaves the button without any frame.
void AppLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (backgroundColour.isTransparent())
        return;

    auto stroke = backgroundColour;
    if (shouldDrawButtonAsDown)
        stroke = stroke.brighter(0.4f);
    else if (shouldDrawButtonAsHighlighted)
        stroke = stroke.getBrightness() > 0.5f ? stroke.darker(0.1f) : stroke.brighter(0.1f);

    // A tenth of the shorter side, rounded: a button 100 wide and 24 high gets min(2, 10) = 2.
    const auto corner =
        (float)juce::jmin(juce::roundToInt(button.getHeight() * 0.1f), juce::roundToInt(button.getWidth() * 0.1f));
    g.setColour(stroke);
    // The line is centred on its rectangle and reaches 1 pixel outwards, so the inset of 2 keeps
    // it from being clipped at the button's edge.
    g.drawRoundedRectangle(button.getLocalBounds().reduced(2).toFloat(), corner, 2.0f);
}

void AppLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Painted before the opacity is lowered, so the picture itself is not faded for a disabled
    // button. At half scale and 4 pixels in, a picture up to 52 pixels wide ends before the text
    // at 30.
    g.drawImageTransformed(getTickBoxPicture(button.getToggleState()),
                           juce::AffineTransform::scale(0.5f).translated(4.0f, 4.0f));

    // The colour must be set before the opacity, since setting it afterwards would undo the
    // fading.
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont((float)juce::jmin(button.getHeight(), 15));
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(button.getButtonText(), 30, 0, button.getWidth() - 30, button.getHeight(),
                     juce::Justification::centredLeft, 10);
}

void AppLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A read-only editor can hold the focus for selecting and copying, but keeps the plain outline
    // because nothing can be typed into it.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(
        editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 2);
}

void AppLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& textLayout)
{
    g.fillAll(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // The 30-pixel band across the top is filled before the text is drawn, so text reaching into
    // it stays visible.
    g.fillRect(0, 0, alert.getWidth(), 30);
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, textArea.toFloat());
}

void AppLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                              juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    juce::Path triangle;
    // Open gives the corners (0, 0), (1, 0), (0.5, 1), pointing down; closed gives (0, 0), (1,
    // 0.5), (0, 1), pointing right.
    triangle.addTriangle(0.0f, 0.0f, 1.0f, isOpen ? 0.0f : 0.5f, isOpen ? 0.5f : 0.0f, 1.0f);
    g.setColour(backgroundColour.contrasting().withAlpha(isMouseOver ? 0.7f : 0.5f));
    g.fillPath(triangle, triangle.getTransformToScaleToFit(area.reduced(6.0f), true));
}

void AppLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll(headerColour);
    g.setColour(headerSeparatorColour);
    auto area = header.getLocalBounds();
    g.fillRect(area.removeFromBottom(juce::jmin(5, area.getHeight())));
    // The index counts visible columns, as getColumnPosition expects, so hidden columns get no
    // separator.
    for (int i = header.getNumColumns(true); --i >= 0;)
    {
        auto column = header.getColumnPosition(i);
        g.fillRect(column.removeFromRight(juce::jmin(4, column.getWidth())));
    }
}

int AppLookAndFeel::getHeadingWidth(const juce::String& columnName)
{
    // Rounds up so that a fraction of a pixel is not lost, then adds the inset on both sides: a
    // text 53.2 wide needs 54 + 8 = 62.
    return juce::roundToInt(std::ceil(headingFont().getStringWidthFloat(columnName))) + 2 * headingInset;
}

void AppLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                           const juce::String& columnName, int, int width, int height, bool, bool,
                                           int columnFlags)
{
    // A column no wider than its two insets gets an empty area rather than a negative width.
    juce::Rectangle<int> area(headingInset, 0, width <= 2 * headingInset ? 0 : width - 2 * headingInset, height - 2);

    const int sortFlags = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sortFlags) != 0)
    {
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        juce::Path arrow;
        // Y grows downwards, so -0.8 puts the tip above the base: forwards points up, backwards
        // points down.
        arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour(sortArrowColour);
        // Taking the arrow's strip out of the area keeps the name, drawn afterwards, from running
        // under it. A header 24 high gives up 12 pixels, of which the arrow may use 8.
        g.fillPath(arrow, arrow.getTransformToScaleToFit(area.removeFromRight(height / 2).reduced(2).toFloat(), true));
    }

    g.setColour(headerTextColour);
    g.setFont(headingFont());
    g.drawFittedText(columnName, area, juce::Justification::centred, 1);
}

juce::Typeface::Ptr AppLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto names = getDefaultTypefaceNames();
    const auto& name = font.getTypefaceName();
    // Works on a copy because the caller's font is const. Names other than JUCE's three
    // placeholders go to the base class unchanged.
    juce::Font resolved(font);
    if (name == juce::Font::getDefaultSansSerifFontName())
        resolved.setTypefaceName(names.sansSerif);
    else if (name == juce::Font::getDefaultSerifFontName())
        resolved.setTypefaceName(names.serif);
    else if (name == juce::Font::getDefaultMonospacedFontName())
        resolved.setTypefaceName(names.monospaced);
    return LookAndFeel_V3::getTypefaceForFont(resolved);
}

AppLookAndFeel& getAppLookAndFeel()
{
    // Initialised once even if several threads call at the same time, and alive until the process
    // exits, so callers may keep the reference.
    static AppLookAndFeel lookAndFeel;
    return lookAndFeel;
}
