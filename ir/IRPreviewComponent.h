#pragma once

#include "audio/IRAnalysis.h"
#include "foundation/WorkerThreads.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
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

    // Reads and analyses `file` on a worker, saying "Reading..." until it is done: a file is the
    // user's, and may be large or damaged. A newer file overtakes it.
    void showFile(const juce::File& file);
    // Adds the loudness to the facts of the file shown (describeLoudness); until then it has none.
    void showLoudness(std::optional<double> loudnessDb);
    // True while a file asked for is still being read.
    bool isReading() const { return reading; }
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

    void showAnalysis(std::optional<IRAnalysis> read, const juce::String& reason);

    std::optional<IRAnalysis> analysis;
    juce::String fileName;
    juce::String factsText;
    juce::String loudnessText;
    juce::String message;
    bool reading = false;
    // Which showFile a finished read answers: only the latest one's is shown.
    std::shared_ptr<std::atomic<int>> latestRead = std::make_shared<std::atomic<int>>(0);
    // Last, so it waits for the reads before anything they report to is gone.
    WorkerThreads readers;
};
