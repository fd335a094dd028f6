/*
 * Renders a recording through an IR and measures IR loudness, working on WAV files without a pedal
 * or library. Both commands read their inputs through readArgument(), which resolves the path and
 * loads samples and facts together. Rendering then runs in a fixed order: guard the inputs,
 * render, adjust or report the level, write. A failure comes back as text for the caller to print,
 * while results go straight to standard output.
 */
#include "FileCommands.h"

#include "audio/AuditionLevel.h"
#include "audio/IRLoudness.h"
#include "audio/IRRender.h"
#include "audio/WavFiles.h"
#include "foundation/FileMoves.h"

#include <iostream>

namespace
{
struct Wav
{
    juce::File file;
    juce::AudioBuffer<float> samples;
    WavFacts facts;
};

// `reason` is meant to be read only when nothing is returned. Relative paths start from the
// current folder.
std::optional<Wav> readArgument(const juce::String& path, juce::String& reason)
{
    Wav wav { juce::File::getCurrentWorkingDirectory().getChildFile(path), {}, {} };
    if (!readWav(wav.file, wav.samples, wav.facts, reason))
        return std::nullopt;
    return wav;
}

juce::String decibels(double db)
{
    // A plus is put before positive values, and negative ones bring their own sign: 2.5 gives
    // \"+2.5 dB\" and -3 gives \"-3.0 dB\".
    return (db > 0 ? "+" : "") + juce::String(db, 1) + " dB";
}
} // namespace

std::optional<juce::String> renderCommand(const juce::String& irPath, const juce::String& dryPath,
                                          const juce::String& outPath, bool match)
{
    juce::String reason;
    const auto ir = readArgument(irPath, reason);
    if (!ir)
        return "Cannot render: " + reason;
    const auto dry = readArgument(dryPath, reason);
    if (!dry)
        return "Cannot render: " + reason;

    // Written over one of its inputs, the render would destroy the IR or the recording it came from.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile(outPath);
    // Checked before rendering and writing. Comparing files instead of the typed text is what lets
    // two spellings of one path count as the same.
    for (const auto& [input, what] : { std::pair { &*ir, "the IR" }, std::pair { &*dry, "the dry recording" } })
        if (isSameFile(out, input->file))
            return "Cannot render: the output \"" + out.getFullPathName() + "\" is " + what
                   + " it is made from; name another file for the output";

    auto rendered = renderThroughIR(dry->samples, dry->facts.sampleRate, ir->samples, ir->facts.sampleRate);
    if (match)
    {
        const auto loudness = irLoudnessDb(ir->samples, ir->facts.sampleRate);
        // The level depends on the finished render as well as the IR, because the gain is held
        // back where the peaks would pass full scale. Hence it is worked out after rendering.
        const auto level = auditionLevel(loudness, ir->samples, rendered);
        rendered.applyGain(level.gain);
        // The floor of -400 replaces JUCE's default of -100 dB, so a very small gain is still
        // printed with its own value.
        std::cout << "\"" << ir->file.getFileName() << "\" is at " << decibels(loudness) << ": played "
                  << decibels(juce::Decibels::gainToDecibels(static_cast<double>(level.gain), -400.0));
        if (level.shortfallDb > 0)
            std::cout << ", " << juce::String(level.shortfallDb, 1)
                      << " dB short of the common loudness: more would pass full scale";
        std::cout << std::endl;
    }
    else if (const auto peak = rendered.getMagnitude(0, rendered.getNumSamples()); peak > 1.0f)
        std::cout << "Its peak is " << decibels(juce::Decibels::gainToDecibels(static_cast<double>(peak)))
                  << " above full scale: the float samples keep it, --match brings it to the common loudness"
                  << std::endl;
    // Written at the dry recording's sample rate, the rate the length in seconds below is also
    // counted at: 96000 samples at 48000 Hz are 2.00 s.
    if (const auto written = writeWav(out, rendered, dry->facts.sampleRate, 32); written.failed())
        return "Cannot write \"" + out.getFullPathName() + "\": " + written.getErrorMessage();
    std::cout << "Wrote \"" << out.getFullPathName() << "\": \"" << dry->file.getFileName() << "\" through \""
              << ir->file.getFileName() << "\", " << juce::String(rendered.getNumSamples() / dry->facts.sampleRate, 2)
              << " s" << std::endl;
    return std::nullopt;
}

std::optional<juce::String> loudnessCommand(const juce::StringArray& paths)
{
    int unread = 0;
    for (const auto& path : paths)
    {
        juce::String reason;
        // Padding to six places lines up the decimals: -9.5 and -12.3 end in the same column.
        if (const auto ir = readArgument(path, reason))
            std::cout << juce::String(irLoudnessDb(ir->samples, ir->facts.sampleRate), 1).paddedLeft(' ', 6) << " dB  "
                      << path << std::endl;
        else
        {
            std::cerr << "cabvault-cli: " << reason << std::endl;
            ++unread;
        }
    }
    // One unreadable file is enough to fail the command, though the others have been printed by
    // then.
    if (unread > 0)
        return juce::String(unread) + " of " + juce::String(paths.size()) + " files could not be read";
    return std::nullopt;
}
