#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>

// Playing a dry clip through an IR offline, as the pedal would play the guitar through it.

// The clip through the IR, mono, at the clip's rate, processed in blocks of `blockSize` as a
// player would; the IR's tail rings out after the clip. The channels of each are averaged. An
// IR at another rate is resampled to the clip's keeping its samples' level, as the conversion
// does, so it plays as loud as its loudness says. `stopped`, asked between blocks, ends the
// render early when it says so: what was not reached yet is left silent. `queue`: the thread
// JUCE's convolution hands work to, for a caller that renders again and again; without one the
// render starts its own, which takes up to 10 ms to stop at the end.
juce::AudioBuffer<float> renderThroughIR(const juce::AudioBuffer<float>& dry, double dryRate,
                                         const juce::AudioBuffer<float>& ir, double irRate, int blockSize = 256,
                                         const std::function<bool()>& stopped = {},
                                         juce::dsp::ConvolutionMessageQueue* queue = nullptr);

// Loads `ir` into `convolution` to play at `playRate`: its channels averaged, its samples scaled
// by `gain` and, at another rate, resampled keeping their level. Not for the audio thread.
void loadForPlaying(juce::dsp::Convolution& convolution, const juce::AudioBuffer<float>& ir, double irRate, float gain,
                    double playRate);

// A mono clip at another rate (windowed sinc), to play on a device of that rate.
juce::AudioBuffer<float> resampleForPlaying(const juce::AudioBuffer<float>& clip, double fromRate, double toRate);
