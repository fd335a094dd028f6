/*
 * Feeds IR files to the preview panel and checks what it reports and draws. Each test writes its
 * own fixture, shows it, and pumps messages until the background read has reached the panel; only
 * then do the facts, the message and the analysis belong to that file. One test covers readable,
 * unreadable and damaged files in turn on a single panel, the other the scaling of the response
 * curve.
 */
#include "ir/IRPreviewComponent.h"
#include "audio/WavFiles.h"
#include "gui/ShellTestSupport.h"
#include "gui/WidgetTestSupport.h"
#include "support/RiffWav.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <juce_dsp/juce_dsp.h>

// The preview panel with a readable IR (screenshot for a reviewer) and with a file it cannot read.

namespace
{
// A 2,048-sample stereo IR at 48 kHz: an impulse through a 4 kHz low-pass and a slow decay.
juce::File writeCabinetLikeIR(const juce::File& file)
{
    juce::dsp::IIR::Filter<float> filter(juce::dsp::IIR::Coefficients<float>::makeLowPass(48000.0, 4000.0f));
    // A fixed seed makes the noise, and with it the screenshot, the same on every run.
    juce::Random random(7);
    juce::AudioBuffer<float> samples(2, 2048);
    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        // The first sample carries the impulse of 1.0. The noise on top lies within 0.15 either
        // way and fades by a factor of e every 300 samples, to about 0.055 at sample 300.
        const auto excitation = (i == 0 ? 1.0f : 0.0f) + 0.3f * (random.nextFloat() - 0.5f) * std::exp(-i / 300.0f);
        const auto value = filter.processSample(excitation);
        samples.setSample(0, i, value);
        samples.setSample(1, i, 0.8f * value);
    }
    EXPECT_TRUE(writeWav(file, samples, 48000.0, 24).wasOk());
    return file;
}

// A resonant IR: a slowly decaying 2.3 kHz tone, its response peak far above 0 dB.
juce::File writeRingingIR(const juce::File& file)
{
    // The tone fades by a factor of e every 1500 samples, about 31 ms. An unscaled Fourier sum at
    // 2300 Hz comes to roughly 0.9 * 1500 / 2, less a little for the cut at 4096 samples, or about
    // 56 dB.
    juce::AudioBuffer<float> samples(1, 4096);
    for (int i = 0; i < samples.getNumSamples(); ++i)
        samples.setSample(
            0, i, 0.9f * std::sin(juce::MathConstants<float>::twoPi * 2300.0f * i / 48000.0f) * std::exp(-i / 1500.0f));
    EXPECT_TRUE(writeWav(file, samples, 48000.0, 24).wasOk());
    return file;
}

// Shows `file` and waits for the worker's read to reach the panel.
void showAndWait(IRPreviewComponent& preview, const juce::File& file)
{
    preview.showFile(file);
    // showFile leaves the panel in its reading state, so this wait cannot end before the new
    // result. A timeout is recorded but does not stop the test, hence the callers' own check for
    // an analysis.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !preview.isReading(); }, std::chrono::seconds(10)));
}
} // namespace

TEST(IRPreview, ShowsTheFactsWaveformAndResponse)
{
    ScopedTempFolder folder;
    IRPreviewComponent preview;
    preview.setSize(520, 360);
    EXPECT_EQ(preview.getMessage(), "No IR selected");

    const auto file = writeCabinetLikeIR(folder.get().getChildFile("Greenback 4x12.wav"));
    showAndWait(preview, file);
    ASSERT_TRUE(preview.getAnalysis().has_value()) << preview.getMessage();
    // 2048 samples / 48000 Hz = 42.67 ms, shown as 42.7. The byte count is taken from the written
    // file, as it includes the header.
    EXPECT_EQ(preview.getFactsText(),
              "48000 Hz, stereo, 24-bit PCM, 2048 samples (42.7 ms), " + juce::String(file.getSize()) + " bytes");
    saveScreenshot(preview, "IRPreview.png");

    // The name ends in .wav, so the refusal has to come from the content. The facts of the file
    // shown before must disappear with it.
    const auto text = folder.get().getChildFile("readme.wav");
    text.replaceWithText("not audio");
    showAndWait(preview, text);
    EXPECT_FALSE(preview.getAnalysis().has_value());
    EXPECT_TRUE(preview.getMessage().startsWith("Cannot preview: ")) << preview.getMessage();
    EXPECT_TRUE(preview.getMessage().contains("readme.wav\" is not a WAV file")) << preview.getMessage();
    EXPECT_TRUE(preview.getFactsText().isEmpty());
    saveScreenshot(preview, "IRPreviewUnreadable.png");

    // Damaged headers are read off the message thread and said in the panel; a file asked for
    // later overtakes one still being read.
    for (const auto& damaged : RiffWav::damagedHeaders())
    {
        SCOPED_TRACE(damaged.name);
        const auto bad = folder.get().getChildFile(damaged.name);
        ASSERT_TRUE(bad.replaceWithData(damaged.bytes.data(), damaged.bytes.size()));
        preview.showFile(bad);
        // No messages are pumped between the request and these checks: the panel has to say at
        // once that it is reading.
        EXPECT_TRUE(preview.isReading());
        EXPECT_TRUE(preview.getMessage().startsWith("Reading... ")) << preview.getMessage();
        EXPECT_TRUE(pumpMessagesUntil([&] { return !preview.isReading(); }, std::chrono::seconds(10)));
        EXPECT_TRUE(
            preview.getMessage().contains(damaged.name + juce::String("\" is damaged: its header ") + damaged.fault))
            << preview.getMessage();
    }
    // Two requests without a pump between them. The text file yields no analysis, so having one at
    // the end shows that the later request won.
    preview.showFile(text);
    showAndWait(preview, file);
    EXPECT_TRUE(preview.getAnalysis().has_value()) << preview.getMessage();
}

TEST(IRPreview, TheResponseIsDrawnRelativeToItsPeakSoAResonanceIsNeverCutFlat)
{
    ScopedTempFolder folder;
    IRPreviewComponent preview;
    preview.setSize(520, 360);
    showAndWait(preview, writeRingingIR(folder.get().getChildFile("Ringing.wav")));
    ASSERT_TRUE(preview.getAnalysis().has_value()) << preview.getMessage();
    const auto& analysis = *preview.getAnalysis();
    const auto peak = std::max_element(analysis.magnitudeDb.begin(), analysis.magnitudeDb.end());
    ASSERT_GT(*peak, 24.0) << "the fixture must ring far above the old +12 dB top";

    const juce::Rectangle<float> area { 10.0f, 20.0f, 400.0f, 150.0f };
    // Each point belongs to the frequency at the same index, which the size check secures for the
    // lookups below. Y grows downwards, so the highest point of the curve is the one with the
    // smallest y.
    const auto points = preview.getResponsePoints(area);
    ASSERT_EQ(points.size(), analysis.frequencies.size());
    const auto top = std::min_element(points.begin(), points.end(), [](auto a, auto b) { return a.getY() < b.getY(); });
    EXPECT_FLOAT_EQ(top->getY(), area.getY()) << "the peak sits at 0 dB, the top edge";
    const auto peakHz = analysis.frequencies[static_cast<std::size_t>(top - points.begin())];
    EXPECT_NEAR(peakHz, 2300.0, 300.0);
    // A curve clipped at the top edge would put a whole run of points within 1 px of it; a true
    // peak leaves one or two.
    const auto atTheTop =
        std::count_if(points.begin(), points.end(), [&](auto p) { return p.getY() < area.getY() + 1.0f; });
    EXPECT_LE(atTheTop, 2) << "a flat top: the curve is cut";
    const auto sideHz = 500.0;
    // Picks the analysed frequency closest to 500 Hz, as none need fall exactly there. With the
    // top edge at y = 20, its point must lie below y = 40.
    const auto side = std::min_element(analysis.frequencies.begin(), analysis.frequencies.end(),
                                       [&](double a, double b) { return std::abs(a - sideHz) < std::abs(b - sideHz); });
    EXPECT_GT(points[static_cast<std::size_t>(side - analysis.frequencies.begin())].getY(), area.getY() + 20.0f)
        << "well below the peak away from the resonance";
    // The points above are only computed; counting pixels in the curve's colour checks that the
    // panel paints them.
    const auto picture = renderComponent(preview);
    EXPECT_GT(countPixels(picture, picture.getBounds(), juce::Colour(0xffffb74d)), 200) << "no curve drawn";
    saveScreenshot(preview, "IRPreviewResonant.png");
}
