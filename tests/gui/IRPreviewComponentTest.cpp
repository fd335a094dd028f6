#include "audio/WavFiles.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRPreviewComponent.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

// The preview panel with a readable IR (screenshot for a reviewer) and with a file it cannot read.

namespace
{
// A 2,048-sample stereo IR at 48 kHz: an impulse through a 4 kHz low-pass and a slow decay.
juce::File writeCabinetLikeIR(const juce::File& file)
{
    juce::dsp::IIR::Filter<float> filter(juce::dsp::IIR::Coefficients<float>::makeLowPass(48000.0, 4000.0f));
    juce::Random random(7);
    juce::AudioBuffer<float> samples(2, 2048);
    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        const auto excitation = (i == 0 ? 1.0f : 0.0f) + 0.3f * (random.nextFloat() - 0.5f) * std::exp(-i / 300.0f);
        const auto value = filter.processSample(excitation);
        samples.setSample(0, i, value);
        samples.setSample(1, i, 0.8f * value);
    }
    EXPECT_TRUE(writeWav(file, samples, 48000.0, 24).wasOk());
    return file;
}
} // namespace

TEST(IRPreview, ShowsTheFactsWaveformAndResponse)
{
    ScopedTempFolder folder;
    IRPreviewComponent preview;
    preview.setSize(520, 360);
    EXPECT_EQ(preview.getMessage(), "No IR selected");

    const auto file = writeCabinetLikeIR(folder.get().getChildFile("Greenback 4x12.wav"));
    preview.showFile(file);
    ASSERT_TRUE(preview.getAnalysis().has_value()) << preview.getMessage();
    EXPECT_EQ(preview.getFactsText(),
              "48000 Hz, stereo, 24-bit PCM, 2048 samples (42.7 ms), " + juce::String(file.getSize()) + " bytes");
    saveScreenshot(preview, "IRPreview.png");

    const auto text = folder.get().getChildFile("readme.wav");
    text.replaceWithText("not audio");
    preview.showFile(text);
    EXPECT_FALSE(preview.getAnalysis().has_value());
    EXPECT_TRUE(preview.getMessage().startsWith("Cannot preview: ")) << preview.getMessage();
    EXPECT_TRUE(preview.getMessage().contains("readme.wav\" is not a WAV file")) << preview.getMessage();
    EXPECT_TRUE(preview.getFactsText().isEmpty());
    saveScreenshot(preview, "IRPreviewUnreadable.png");
}
