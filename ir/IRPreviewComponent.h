#pragma once

#include "audio/IRAnalysis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// The preview of an IR file: its facts in a line at the top, the waveform, and the magnitude
// response (dB relative to its peak, 0 dB at the top, over a logarithmic axis from 20 Hz to
// 20 kHz). A file that cannot be read is not an error dialog: the panel says why in place of the
// pictures.
class IRPreviewComponent : public juce::Component
{
public:
    IRPreviewComponent();

    // Reads and analyses `file` on the calling (message) thread: IR files are small.
    void showFile(const juce::File& file);
    // Adds the loudness to the facts of the file shown (describeLoudness); until then it has none.
    void showLoudness(std::optional<double> loudnessDb);
    // Back to "No IR selected".
    void clear();
    // Says `text` in place of a file's pictures: why there is nothing to preview.
    void showMessage(const juce::String& text);

    // What the panel shows, for tests and for accessibility.
    juce::String getFactsText() const;
    juce::String getMessage() const { return message; }
    const std::optional<IRAnalysis>& getAnalysis() const { return analysis; }

    // The magnitude response drawn into `area`, one point per analysed frequency: the peak at the
    // top edge, whatever its level; empty without an analysis.
    std::vector<juce::Point<float>> getResponsePoints(juce::Rectangle<float> area) const;

    void paint(juce::Graphics& g) override;

    static juce::String describeFacts(const WavFacts& facts);
    // "Loudness: -3.2 dB", or "Loudness: measuring..." while it is not known.
    static juce::String describeLoudness(std::optional<double> loudnessDb);

private:
    void paintWaveform(juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintResponse(juce::Graphics& g, juce::Rectangle<float> area) const;

    std::optional<IRAnalysis> analysis;
    juce::String fileName;
    juce::String factsText;
    juce::String loudnessText;
    juce::String message;
};
