// Draws the program's artwork and writes it as PNG files into the given folder (resources/).
// Every picture is drawn at twice its on-screen size; the program shows it at half size.
// Run once after a change here and commit the PNG files: the program embeds them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

const Colour lightText { 0xFFD4ECF3 };
const Colour accent { 0xFFF7AA67 };
const Colour panel { 0xFF282F39 };

const int appIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

juce::Font boldFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
}

Image draw(int width, int height, const std::function<void(Graphics&, Rectangle<float>)>& painter)
{
    Image image(Image::ARGB, width, height, true);
    Graphics g(image);
    painter(g, image.getBounds().toFloat());
    return image;
}

bool writePng(const juce::File& folder, const juce::String& name, const Image& image)
{
    auto file = folder.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
    {
        std::cerr << "Cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}

// The four looks of a picture button: normal, pointer over, pressed or on, disabled.
struct ButtonLook
{
    const char* suffix;
    Colour face;
    Colour edge;
    Colour ink;
};

const ButtonLook buttonLooks[] = {
    { "normal", Colour(0xFF2E3641), Colour(0xFF4A5666), lightText },
    { "over", Colour(0xFF3A4452), Colour(0xFF6B7A8C), juce::Colours::white },
    { "down", Colour(0xFF3B3129), accent, accent },
    { "disabled", Colour(0xFF23282F), Colour(0xFF313944), Colour(0xFF5A6470) },
};

void drawButtonFace(Graphics& g, Rectangle<float> area, const ButtonLook& look, float corner)
{
    auto face = area.reduced(3.0f);
    g.setGradientFill(juce::ColourGradient(look.face.brighter(0.15f), face.getTopLeft(), look.face.darker(0.2f),
                                           face.getBottomLeft(), false));
    g.fillRoundedRectangle(face, corner);
    g.setColour(look.edge);
    g.drawRoundedRectangle(face, corner, 3.0f);
}

void drawCaption(Graphics& g, Rectangle<float> area, const ButtonLook& look, const juce::String& text)
{
    g.setColour(look.ink);
    g.setFont(boldFont(22.0f));
    g.drawText(text, area, juce::Justification::centred, false);
}

// Eject: a triangle over a bar. The pictures carry no words, so they suit every language.
void drawEject(Graphics& g, Rectangle<float> area, const ButtonLook& look)
{
    drawButtonFace(g, area, look, 14.0f);
    auto icon = area.withSizeKeepingCentre(40.0f, 36.0f);
    juce::Path triangle;
    triangle.addTriangle(icon.getCentreX(), icon.getY(), icon.getRight(), icon.getY() + 22.0f, icon.getX(),
                         icon.getY() + 22.0f);
    g.setColour(look.ink);
    g.fillPath(triangle);
    g.fillRect(icon.withTop(icon.getY() + 28.0f));
}

// Reload: a circular arrow.
void drawReload(Graphics& g, Rectangle<float> area, const ButtonLook& look)
{
    drawButtonFace(g, area, look, 14.0f);
    const auto centre = area.getCentre();
    const float radius = 18.0f;
    const float end = juce::MathConstants<float>::twoPi - 0.5f;
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.5f, end, true);
    g.setColour(look.ink);
    g.strokePath(arc, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // The head points along the arc's direction at its end (clockwise, angles from twelve o'clock).
    const auto tip = centre.getPointOnCircumference(radius, end);
    juce::Path head;
    head.addTriangle(-11.0f, 0.0f, 11.0f, 0.0f, 0.0f, 13.0f);
    g.fillPath(head,
               juce::AffineTransform::rotation(end - juce::MathConstants<float>::halfPi).translated(tip.x, tip.y));
}

// IR page: a speaker cabinet with an impulse, with its caption below.
void drawIrPage(Graphics& g, Rectangle<float> area, const ButtonLook& look)
{
    drawButtonFace(g, area, look, 22.0f);
    auto cab = area.reduced(34.0f, 22.0f).withTrimmedBottom(34.0f);
    g.setColour(look.ink.withAlpha(0.9f));
    g.drawRoundedRectangle(cab, 6.0f, 4.0f);
    auto cone = cab.reduced(14.0f).withSizeKeepingCentre(cab.getHeight() - 22.0f, cab.getHeight() - 22.0f);
    g.drawEllipse(cone, 4.0f);
    g.fillEllipse(cone.withSizeKeepingCentre(12.0f, 12.0f));
    juce::Path impulse;
    const float baseY = cab.getBottom() + 14.0f;
    impulse.startNewSubPath(cab.getX() - 10.0f, baseY);
    impulse.lineTo(cab.getCentreX() - 14.0f, baseY);
    impulse.lineTo(cab.getCentreX() - 8.0f, baseY - 12.0f);
    impulse.lineTo(cab.getCentreX() - 2.0f, baseY + 8.0f);
    impulse.lineTo(cab.getCentreX() + 4.0f, baseY - 4.0f);
    impulse.lineTo(cab.getCentreX() + 10.0f, baseY);
    impulse.lineTo(cab.getRight() + 10.0f, baseY);
    g.setColour(look.ink);
    g.strokePath(impulse, juce::PathStrokeType(3.0f));
    drawCaption(g, area.withTop(area.getBottom() - 40.0f).withTrimmedBottom(8.0f), look, "IR");
}

// Background tile of the navigation bar: dark brushed metal with a faint diagonal grain.
void drawBackgroundTile(Graphics& g, Rectangle<float> area)
{
    g.fillAll(Colour(0xFF22272E));
    juce::Random random(0x5eed);
    for (int i = 0; i < 400; ++i)
    {
        const float x = random.nextFloat() * area.getWidth();
        const float y = random.nextFloat() * area.getHeight();
        g.setColour(juce::Colours::white.withAlpha(0.015f + random.nextFloat() * 0.025f));
        // Each stroke is drawn twice, shifted by the tile size, so the tile repeats without a seam.
        for (const float shift : { 0.0f, -area.getWidth() })
            g.drawLine(x + shift, y, x + shift + 14.0f, y, 1.0f);
    }
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.drawHorizontalLine(0, 0.0f, area.getWidth());
}

// The vault-door mark of the logo and the application icon; `scale` 1 is its look in the logo, 60 px across.
void drawVaultMark(Graphics& g, Rectangle<float> mark, float scale)
{
    g.setColour(accent);
    g.drawEllipse(mark, 5.0f * scale);
    g.drawEllipse(mark.reduced(14.0f * scale), 3.0f * scale);
    for (int spoke = 0; spoke < 6; ++spoke)
    {
        const auto angle = spoke * juce::MathConstants<float>::pi / 3.0f;
        const auto centre = mark.getCentre();
        g.drawLine(juce::Line<float>(centre.getPointOnCircumference(6.0f * scale, angle),
                                     centre.getPointOnCircumference(mark.getWidth() * 0.5f - 14.0f * scale, angle)),
                   3.0f * scale);
    }
}

// Product logo: the name in light letters beside a vault-door mark.
void drawLogo(Graphics& g, Rectangle<float> area)
{
    drawVaultMark(g, area.removeFromLeft(area.getHeight()).reduced(6.0f), 1.0f);
    area.removeFromLeft(14.0f);
    g.setColour(lightText);
    g.setFont(boldFont(area.getHeight() * 0.78f).withExtraKerningFactor(0.02f));
    g.drawText("Cabvault", area, juce::Justification::centredLeft, false);
}

// The application icon of the desktop: the vault-door mark on a dark tile, drawn for each size
// so that small icons keep lines of at least one pixel.
void drawAppIcon(Graphics& g, Rectangle<float> area)
{
    const auto size = area.getWidth();
    const auto tile = area.reduced(size / 32.0f);
    g.setColour(panel);
    g.fillRoundedRectangle(tile, size / 6.0f);
    const auto mark = tile.reduced(size / 10.0f);
    // The logo's mark is 60 px across; lines stay at least a pixel wide in the small icons.
    drawVaultMark(g, mark, juce::jmax(mark.getWidth() / 60.0f, 1.0f / 3.0f));
}

// The pedal seen from above: a metal box with knobs, a display and two footswitches.
void drawPedal(Graphics& g, Rectangle<float> area)
{
    auto box = area.reduced(8.0f);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(box.translated(4.0f, 6.0f), 18.0f);
    g.setGradientFill(
        juce::ColourGradient(Colour(0xFF58606B), box.getTopLeft(), Colour(0xFF2C3138), box.getBottomRight(), false));
    g.fillRoundedRectangle(box, 18.0f);
    g.setColour(Colour(0xFF8A939E));
    g.drawRoundedRectangle(box, 18.0f, 3.0f);

    auto top = box.reduced(24.0f, 16.0f).removeFromTop(box.getHeight() * 0.45f);
    auto display = top.removeFromRight(120.0f).reduced(4.0f, 10.0f);
    g.setColour(Colour(0xFF0E1216));
    g.fillRoundedRectangle(display, 6.0f);
    g.setColour(accent);
    g.setFont(boldFont(display.getHeight() * 0.7f));
    g.drawText("060", display, juce::Justification::centred, false);

    const int knobs = 6;
    const float knobSize = juce::jmin(top.getHeight(), top.getWidth() / knobs - 10.0f);
    for (int k = 0; k < knobs; ++k)
    {
        auto slot = top.withWidth(top.getWidth() / knobs).translated(k * top.getWidth() / knobs, 0.0f);
        auto knob = slot.withSizeKeepingCentre(knobSize, knobSize);
        g.setGradientFill(juce::ColourGradient(Colour(0xFF30353C), knob.getTopLeft(), Colour(0xFF0F1114),
                                               knob.getBottomRight(), false));
        g.fillEllipse(knob);
        g.setColour(lightText);
        const auto centre = knob.getCentre();
        const auto angle = -2.3f + 0.9f * k;
        g.drawLine(juce::Line<float>(centre, centre.getPointOnCircumference(knobSize * 0.42f, angle)), 3.0f);
    }

    auto bottom = box.reduced(24.0f, 16.0f).withTrimmedTop(box.getHeight() * 0.5f);
    g.setColour(lightText);
    g.setFont(boldFont(30.0f));
    g.drawText("VT-60CX+", bottom.removeFromLeft(180.0f), juce::Justification::centredLeft, false);
    for (const float x : { 0.45f, 0.75f })
    {
        auto sw = Rectangle<float>(46.0f, 46.0f).withCentre({ box.getX() + box.getWidth() * x, bottom.getCentreY() });
        g.setGradientFill(
            juce::ColourGradient(Colour(0xFFDDE2E8), sw.getTopLeft(), Colour(0xFF737B85), sw.getBottomRight(), false));
        g.fillEllipse(sw);
        g.setColour(Colour(0xFF3A4048));
        g.drawEllipse(sw.reduced(6.0f), 2.0f);
    }
    auto led = Rectangle<float>(10.0f, 10.0f).withCentre({ box.getX() + box.getWidth() * 0.6f, bottom.getY() + 10.0f });
    g.setColour(Colour(0xFF4CD964));
    g.fillEllipse(led);
}

// Check box of the preferences: an empty frame, or the frame with a tick.
void drawCheckBox(Graphics& g, Rectangle<float> area, bool ticked)
{
    auto frame = area.reduced(3.0f);
    g.setColour(panel);
    g.fillRoundedRectangle(frame, 4.0f);
    g.setColour(ticked ? accent : Colour(0xFF8C8C8C));
    g.drawRoundedRectangle(frame, 4.0f, 3.0f);
    if (!ticked)
        return;
    juce::Path tick;
    tick.startNewSubPath(frame.getX() + 7.0f, frame.getCentreY());
    tick.lineTo(frame.getCentreX() - 2.0f, frame.getBottom() - 8.0f);
    tick.lineTo(frame.getRight() - 6.0f, frame.getY() + 7.0f);
    g.strokePath(tick, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Shown by the slot list while no pedal is connected: a USB plug crossed out.
void drawNoDevice(Graphics& g, Rectangle<float> area)
{
    const auto grey = Colour(0xFFA6A6A6);
    auto plug = area.withSizeKeepingCentre(70.0f, 100.0f).translated(0.0f, -10.0f);
    g.setColour(grey);
    g.drawRoundedRectangle(plug.removeFromTop(50.0f), 6.0f, 6.0f);
    g.fillRoundedRectangle(plug.removeFromTop(30.0f).reduced(8.0f, 0.0f), 4.0f);
    g.fillRect(plug.withSizeKeepingCentre(10.0f, plug.getHeight() + 40.0f).withTop(plug.getY()));
    g.setColour(Colour(0xFFDD1100));
    g.drawEllipse(area.reduced(12.0f), 10.0f);
    const auto ring = area.reduced(12.0f);
    g.drawLine(juce::Line<float>(ring.getCentre().getPointOnCircumference(ring.getWidth() * 0.5f, -0.785f),
                                 ring.getCentre().getPointOnCircumference(ring.getWidth() * 0.5f, 2.356f)),
               10.0f);
}

// Marks a slot whose IR a patch of the pedal uses: a green badge with the words IN USE.
void drawInUseBadge(Graphics& g, Rectangle<float> area)
{
    auto badge = area.reduced(3.0f);
    g.setColour(Colour(0xFF2E9E4F));
    g.fillRoundedRectangle(badge, 10.0f);
    g.setColour(Colour(0xFF7FD99A));
    g.drawRoundedRectangle(badge, 10.0f, 2.0f);
    g.setColour(juce::Colours::white);
    g.setFont(boldFont(26.0f));
    g.drawText("IN USE", badge, juce::Justification::centred, false);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: DrawArtwork <resources folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    // Embedded pictures go to images/; the pedal picture is installed beside the executable.
    const juce::File resources = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::File folder = resources.getChildFile("images");
    if (!folder.createDirectory())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    bool ok = true;
    for (const auto& look : buttonLooks)
    {
        const juce::String suffix = juce::String("_") + look.suffix + ".png";
        ok &= writePng(folder, "Eject" + suffix, draw(120, 80, [&](auto& g, auto r) { drawEject(g, r, look); }));
        ok &= writePng(folder, "Reload" + suffix, draw(120, 80, [&](auto& g, auto r) { drawReload(g, r, look); }));
        ok &= writePng(folder, "IRPage" + suffix, draw(144, 144, [&](auto& g, auto r) { drawIrPage(g, r, look); }));
    }
    ok &= writePng(folder, "NavBackground.png", draw(128, 196, drawBackgroundTile));
    ok &= writePng(folder, "Logo.png", draw(360, 72, drawLogo));
    ok &= writePng(resources, "VT60CX_Plus.png", draw(510, 174, drawPedal));
    ok &= writePng(folder, "CheckBoxOff.png", draw(36, 36, [](auto& g, auto r) { drawCheckBox(g, r, false); }));
    ok &= writePng(folder, "CheckBoxOn.png", draw(36, 36, [](auto& g, auto r) { drawCheckBox(g, r, true); }));
    ok &= writePng(folder, "NoDevice.png", draw(198, 198, drawNoDevice));
    ok &= writePng(folder, "InUseBadge.png", draw(128, 48, drawInUseBadge));
    // The desktop's icon theme (hicolor) takes one picture per size, shown as drawn.
    const juce::File icons = resources.getChildFile("icons");
    ok &= icons.createDirectory().wasOk();
    for (const int size : appIconSizes)
        ok &= writePng(icons, "cabvault_" + juce::String(size) + ".png", draw(size, size, drawAppIcon));
    return ok ? 0 : 1;
}
