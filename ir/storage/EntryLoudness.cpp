/*
 * Stores measured loudness on library entries and tells whether a stored value still fits the
 * file. measureLoudness() pairs a value with the file's modification time, keepLoudness() writes
 * both to the entries, and keptLoudness() hands the value out only while that time matches
 * exactly.
 */
#include "ir/storage/EntryLoudness.h"

#include "audio/IRLoudness.h"
#include "audio/WavFiles.h"
#include "foundation/DiagnosticLog.h"
#include "ir/storage/LibraryNodes.h"

#include <unordered_map>

std::optional<double> keptLoudness(const juce::ValueTree& irNode, juce::int64 fileTime)
{
    const auto* kept = irNode.getPropertyPointer(LibraryIds::loudness);
    if (kept == nullptr || !irNode.hasProperty(LibraryIds::loudnessFileTime)
        || static_cast<juce::int64>(irNode[LibraryIds::loudnessFileTime]) != fileTime)
        return std::nullopt;
    return static_cast<double>(*kept);
}

MeasuredLoudness measureLoudness(const juce::File& file)
{
    // The time is taken before the read: a write during it leaves the file looking changed.
    const auto fileTime = file.getLastModificationTime().toMilliseconds();
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    if (!readWav(file, samples, facts, reason))
    {
        diagnosticLog("Loudness not measured: %s", reason.toRawUTF8());
        return { file.getFileName(), fileTime, std::nullopt };
    }
    return { file.getFileName(), fileTime, irLoudnessDb(samples, facts.sampleRate) };
}

void keepLoudness(juce::ValueTree root, const std::vector<MeasuredLoudness>& measured)
{
    // Looked up by file name, so several entries naming one file all get its value; if a file was
    // measured twice, the later measurement wins. The pointers refer into `measured`, which stays
    // unchanged here.
    std::unordered_map<juce::String, const MeasuredLoudness*> byFile;
    for (const auto& one : measured)
        byFile[one.filename] = &one;
    for (auto entry : collectIRNodes(root))
        if (const auto found = byFile.find(entry[LibraryIds::filename].toString()); found != byFile.end())
        {
            // An old value has to go when the file can no longer be read, or it would pass as
            // current with the new time.
            if (const auto loudness = found->second->loudnessDb)
                entry.setProperty(LibraryIds::loudness, *loudness, nullptr);
            else
                entry.removeProperty(LibraryIds::loudness, nullptr);
            entry.setProperty(LibraryIds::loudnessFileTime, found->second->fileTime, nullptr);
        }
}
