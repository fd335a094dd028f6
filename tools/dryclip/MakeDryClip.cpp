// Makes the dry guitar clip that IRs are heard through: strummed chords, then palm-muted notes,
// plucked by Karplus-Strong synthesis, mono at 48 kHz. Run by the build; its one argument is
// the WAV file to write.

#include "audio/WavFiles.h"

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double beat = 0.4; // seconds: 150 beats a minute

// A plucked string: a delay line one period long, fed back through a two-point average (the
// string's loss of high frequencies) scaled by `sustain`. A muted string loses more per pass.
struct Pluck
{
    double startSeconds;
    double hz;
    double seconds;    // until the string is damped
    double sustain;    // feedback gain per period
    double brightness; // 0..1: how much of the pick's noise is left unfiltered
    float level;
};

void addPluck(std::vector<float>& out, const Pluck& pluck, juce::Random& random)
{
    const auto period = rate / pluck.hz;
    const auto length = static_cast<int>(period) + 2;
    std::vector<float> line(static_cast<std::size_t>(length));
    // The pick: noise, smoothed more for a darker attack.
    float smoothed = 0;
    for (auto& sample : line)
    {
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        smoothed += static_cast<float>(pluck.brightness) * (noise - smoothed);
        sample = smoothed;
    }
    const auto start = static_cast<std::size_t>(pluck.startSeconds * rate);
    const auto frames = static_cast<std::size_t>(pluck.seconds * rate);
    // The fractional part of the period, through linear interpolation, keeps the string in tune.
    const auto fraction = static_cast<float>(period - std::floor(period));
    const auto whole = static_cast<int>(period);
    const auto releaseFrames = static_cast<std::size_t>(0.01 * rate);
    int write = 0;
    float previous = 0;
    for (std::size_t i = 0; i < frames && start + i < out.size(); ++i)
    {
        const auto read = (write + length - whole) % length;
        const auto before = (read + length - 1) % length;
        const auto delayed = (1.0f - fraction) * line[static_cast<std::size_t>(read)]
                             + fraction * line[static_cast<std::size_t>(before)];
        const auto next = static_cast<float>(pluck.sustain) * 0.5f * (delayed + previous);
        previous = delayed;
        line[static_cast<std::size_t>(write)] = next;
        write = (write + 1) % length;
        // A short release at the end, as a hand damps the string.
        const auto left = frames - i;
        const auto release = left < releaseFrames ? static_cast<float>(left) / static_cast<float>(releaseFrames) : 1.0f;
        out[start + i] += pluck.level * release * delayed;
    }
}

double noteHz(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// Two bars of open chords strummed down and up, then a bar of palm-muted eighth notes on the
// low strings, and a last chord left to ring.
std::vector<Pluck> score()
{
    const std::vector<std::vector<int>> chords {
        { 40, 47, 52, 56, 59, 64 }, // E
        { 45, 52, 57, 61, 64 },     // A
        { 50, 57, 62, 66 },         // D
        { 43, 47, 50, 55, 59, 67 }, // G
    };
    std::vector<Pluck> plucks;
    double time = 0.05;
    for (const auto& chord : chords)
    {
        for (int stroke = 0; stroke < 2; ++stroke)
        {
            const bool down = stroke == 0;
            for (std::size_t s = 0; s < chord.size(); ++s)
            {
                const auto note = chord[down ? s : chord.size() - 1 - s];
                plucks.push_back({ time + 0.012 * static_cast<double>(s), noteHz(note), beat * (down ? 1.5 : 0.5),
                                   0.998, down ? 0.6 : 0.45, down ? 0.35f : 0.25f });
            }
            time += beat * (down ? 1.5 : 0.5);
        }
    }
    const int riff[] = { 40, 40, 40, 43, 40, 40, 45, 43 };
    for (const auto note : riff)
    {
        plucks.push_back({ time, noteHz(note), beat / 2 * 0.9, 0.92, 0.25, 0.6f });
        plucks.push_back({ time + 0.004, noteHz(note + 7), beat / 2 * 0.9, 0.92, 0.25, 0.45f });
        time += beat / 2;
    }
    for (std::size_t s = 0; s < chords[0].size(); ++s)
        plucks.push_back({ time + 0.015 * static_cast<double>(s), noteHz(chords[0][s]), 4 * beat, 0.999, 0.6, 0.35f });
    return plucks;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: MakeDryClip OUT.wav\n";
        return 2;
    }
    const auto plucks = score();
    const auto& last = plucks.back();
    std::vector<float> clip(static_cast<std::size_t>((last.startSeconds + last.seconds + 0.1) * rate), 0.0f);
    // The same seed every build: the same clip.
    juce::Random random(60);
    for (const auto& pluck : plucks)
        addPluck(clip, pluck, random);

    juce::AudioBuffer<float> samples(1, static_cast<int>(clip.size()));
    samples.copyFrom(0, 0, clip.data(), samples.getNumSamples());
    // Peaks at -12 dBFS, as a guitar into an interface leaves room.
    samples.applyGain(juce::Decibels::decibelsToGain(-12.0f) / samples.getMagnitude(0, samples.getNumSamples()));
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (const auto written = writeWav(file, samples, rate, 24); written.failed())
    {
        std::cerr << written.getErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
