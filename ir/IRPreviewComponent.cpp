/*
 * Reads an IR file on a background reader and draws its facts, waveform and frequency response, or
 * a message in their place. showFile takes a new number from the counter latestRead, the worker
 * analyses the file, and the result is posted back to the message thread, where showAnalysis
 * stores it for paint. A result is dropped if the counter has moved on, so quick changes of
 * selection cannot show an older file over a newer one. An empty analysis means that paint shows
 * the message instead.
 */
#include "ir/IRPreviewComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float margin = 8.0f;
constexpr float textHeight = 18.0f;
// Relative to the response's peak: a resonant IR far above 0 dBFS is never cut flat.
constexpr double lowestDb = -72.0;
constexpr double highestDb = 0.0;

const juce::Colour waveColour { 0xff4fc3f7 };
const juce::Colour responseColour { 0xffffb74d };
const juce::Colour gridColour { 0x30ffffff };
const juce::Colour labelColour { 0xa0ffffff };

// Logarithmic axis: equal frequency ratios get equal widths, so each octave is as wide as the
// next. The frequency must be above zero, as the logarithm has no value there.
float xOfFrequency(double hz, juce::Rectangle<float> area)
{
    const auto position = std::log(hz / IRAnalysis::lowestHz) / std::log(IRAnalysis::highestHz / IRAnalysis::lowestHz);
    return area.getX() + static_cast<float>(position) * area.getWidth();
}

// Maps the range from -72 to 0 dB onto the height, with 0 at the top. In an area 144 high, -36 dB
// lies 72 above the bottom, and -90 dB is clipped to the bottom edge.
float yOfDb(double db, juce::Rectangle<float> area)
{
    const auto clipped = juce::jlimit(lowestDb, highestDb, db);
    return area.getBottom() - static_cast<float>((clipped - lowestDb) / (highestDb - lowestDb)) * area.getHeight();
}
} // namespace

IRPreviewComponent::IRPreviewComponent()
{
    clear();
}

void IRPreviewComponent::clear()
{
    showMessage("No IR selected");
}

void IRPreviewComponent::showMessage(const juce::String& text)
{
    // Makes every read already started out of date, so a late result cannot replace this message.
    ++*latestRead;
    reading = false;
    analysis.reset();
    fileName.clear();
    factsText.clear();
    loudnessText.clear();
    message = text;
    repaint();
}

void IRPreviewComponent::showFile(const juce::File& file)
{
    // Called first because it resets everything, including the file name and the reading flag that
    // are set below.
    showMessage(TRANS("Reading...") + " " + file.getFileName());
    fileName = file.getFileName();
    reading = true;
    // A second step of the counter, after the one in showMessage; this value is the one that the
    // worker and the posted message compare with.
    const auto request = ++*latestRead;
    const auto started = readers.start(
        [file, request, latest = latestRead, safeThis = juce::Component::SafePointer<IRPreviewComponent>(this)] {
            // A read that was overtaken while it waited its turn ends here, without opening its
            // file.
            if (latest->load() != request)
                return;
            juce::String reason;
            auto read = analyseIR(file, reason);
            // The component is touched only on the message thread. The number is checked again
            // there, because another file or message may have been shown during the analysis.
            juce::MessageManager::callAsync([safeThis, request, latest, read = std::move(read), reason]() mutable {
                if (safeThis != nullptr && latest->load() == request)
                    safeThis->showAnalysis(std::move(read), reason);
            });
        });
    if (!started)
        reading = false;
}

// Takes either an analysis or, when that is empty, the reason for its absence, which then becomes
// the message.
void IRPreviewComponent::showAnalysis(std::optional<IRAnalysis> read, const juce::String& reason)
{
    reading = false;
    analysis = std::move(read);
    factsText = analysis ? describeFacts(analysis->facts) : juce::String();
    message = analysis ? juce::String() : TRANS("Cannot preview:") + " " + reason;
    repaint();
}

void IRPreviewComponent::showLoudness(std::optional<double> loudnessDb)
{
    // Kept while the file is still being read: the loudness may be known first.
    loudnessText = describeLoudness(loudnessDb);
    repaint();
}

// Empty until the analysis is there, even if the loudness came first; the loudness text waits and
// is joined on once there are facts to join it to.
juce::String IRPreviewComponent::getFactsText() const
{
    if (!analysis)
        return {};
    return loudnessText.isEmpty() ? factsText : factsText + ", " + loudnessText;
}

// One decimal is kept: -18.34 reads as -18.3 dB. No value means that the measurement is still to
// come.
juce::String IRPreviewComponent::describeLoudness(std::optional<double> loudnessDb)
{
    return loudnessDb ? TRANS("Loudness:") + " " + juce::String(*loudnessDb, 1) + " dB"
                      : TRANS("Loudness: measuring...");
}

// A mono file of 4800 samples at 48000 Hz in 24-bit PCM gives "48000 Hz, mono, 24-bit PCM, 4800
// samples (100.0 ms), " and then its size in bytes.
juce::String IRPreviewComponent::describeFacts(const WavFacts& facts)
{
    const auto channels = facts.channels == 1   ? juce::String("mono")
                          : facts.channels == 2 ? juce::String("stereo")
                                                : juce::String(facts.channels) + " channels";
    return juce::String(juce::roundToInt(facts.sampleRate)) + " Hz, " + channels + ", "
           + juce::String(facts.bitsPerSample) + "-bit " + (facts.isFloat ? "float" : "PCM") + ", "
           + juce::String(facts.lengthInSamples) + " samples (" + juce::String(facts.lengthMs(), 1) + " ms), "
           + juce::String(facts.fileSize) + " bytes";
}

void IRPreviewComponent::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId).darker(0.2f));
    auto area = getLocalBounds().toFloat().reduced(margin);
    g.setFont(juce::Font(14.0f));

    if (!analysis)
    {
        g.setColour(labelColour);
        g.drawFittedText(message, area.toNearestInt(), juce::Justification::centred, 4);
        return;
    }

    g.setColour(juce::Colours::white);
    g.drawText(fileName, area.removeFromTop(textHeight), juce::Justification::centredLeft, true);
    g.setColour(labelColour);
    g.drawText(getFactsText(), area.removeFromTop(textHeight), juce::Justification::centredLeft, true);
    area.removeFromTop(margin);

    // The waveform gets 35% of what the two text lines leave, the response the rest. A component
    // 220 high has 204 inside the margins and 160 below the text and its gap: 56 for the waveform,
    // a gap of 8, and 96 for the response.
    const auto waveform = area.removeFromTop(area.getHeight() * 0.35f);
    area.removeFromTop(margin);
    paintWaveform(g, waveform);
    paintResponse(g, area);
}

// Needs an analysis; paint returns before this call when there is none.
void IRPreviewComponent::paintWaveform(juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setColour(gridColour);
    g.drawRect(area);
    g.drawHorizontalLine(juce::roundToInt(area.getCentreY()), area.getX(), area.getRight());
    const auto& peaks = analysis->peaks;
    if (peaks.empty())
        return;
    g.setColour(waveColour);
    const auto columnWidth = area.getWidth() / static_cast<float>(peaks.size());
    const auto half = area.getHeight() / 2.0f;
    for (std::size_t i = 0; i < peaks.size(); ++i)
    {
        const auto x = area.getX() + columnWidth * static_cast<float>(i);
        // Samples beyond full scale are cut at the frame, so a peak of 1.5 is drawn like 1.0. The
        // high value gives the top edge because y grows downwards.
        const auto top = area.getCentreY() - juce::jlimit(-1.0f, 1.0f, peaks[i].high) * half;
        const auto bottom = area.getCentreY() - juce::jlimit(-1.0f, 1.0f, peaks[i].low) * half;
        // At least one pixel each way: 1000 peaks across 500 pixels have columns 0.5 wide, and a
        // silent stretch has no height, yet both stay visible.
        g.fillRect(x, top, juce::jmax(1.0f, columnWidth), juce::jmax(1.0f, bottom - top));
    }
}

// The curve in the coordinates of the area, or no points when there is nothing to draw.
// Frequencies and magnitudes are paired by index, so the two lists must match in length.
std::vector<juce::Point<float>> IRPreviewComponent::getResponsePoints(juce::Rectangle<float> area) const
{
    std::vector<juce::Point<float>> points;
    if (!analysis || analysis->magnitudeDb.empty())
        return points;
    // The loudest point becomes 0 dB: with a peak of +20 dB, a value of +8 dB is drawn at -12. The
    // emptiness check above is needed, as there would be no maximum to dereference.
    const auto peakDb = *std::max_element(analysis->magnitudeDb.begin(), analysis->magnitudeDb.end());
    for (std::size_t i = 0; i < analysis->frequencies.size(); ++i)
        points.push_back(
            { xOfFrequency(analysis->frequencies[i], area), yOfDb(analysis->magnitudeDb[i] - peakDb, area) });
    return points;
}

void IRPreviewComponent::paintResponse(juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setFont(juce::Font(11.0f));
    for (const auto hz : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        const auto x = xOfFrequency(hz, area);
        g.setColour(gridColour);
        g.drawVerticalLine(juce::roundToInt(x), area.getY(), area.getBottom());
        // The edges of the axis are its frame; their labels would sit on the dB labels or be cut.
        if (hz == IRAnalysis::lowestHz || hz == IRAnalysis::highestHz)
            continue;
        g.setColour(labelColour);
        const auto label =
            hz >= 1000.0 ? juce::String(juce::roundToInt(hz / 1000.0)) + "k" : juce::String(juce::roundToInt(hz));
        g.drawText(label, juce::Rectangle<float>(x + 2.0f, area.getBottom() - 13.0f, 30.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }
    // Draws lines from -12 down to -60 dB. The 0 and -72 dB limits are left out, since the frame
    // drawn below marks them.
    for (double db = highestDb - 12.0; db > lowestDb; db -= 12.0)
    {
        const auto y = yOfDb(db, area);
        g.setColour(gridColour);
        g.drawHorizontalLine(juce::roundToInt(y), area.getX(), area.getRight());
        g.setColour(labelColour);
        g.drawText(juce::String(juce::roundToInt(db)) + " dB",
                   juce::Rectangle<float>(area.getX() + 2.0f, y - 12.0f, 50.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }
    g.setColour(gridColour);
    g.drawRect(area);

    juce::Path response;
    const auto points = getResponsePoints(area);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (i == 0)
            response.startNewSubPath(points[i]);
        else
            response.lineTo(points[i]);
    }
    // Drawn last, so the curve lies over the grid and the labels. Without points the path is empty
    // and only the grid shows.
    g.setColour(responseColour);
    g.strokePath(response, juce::PathStrokeType(1.5f));
}
