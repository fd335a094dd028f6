/*
 * Converts an entry's WAV file into a scratch folder and lets the library import the result as a
 * new entry. The library makes its own copy, so the scratch folder is deleted whether conversion
 * or import succeeds or not.
 */
#include "ir/storage/LibraryConvert.h"

#include "ir/storage/LibraryNodes.h"

juce::String describeConversion(const ConvertOptions& options)
{
    juce::StringArray parts;
    if (options.mono)
        parts.add("mono");
    // Zeros are trimmed before the point, so 48000 goes from "48.0" through "48." to "48", while
    // 44100 stays "44.1".
    if (options.sampleRate)
        parts.add(juce::String(*options.sampleRate / 1000.0, 1).trimCharactersAtEnd("0").trimCharactersAtEnd(".")
                  + " kHz");
    if (options.maxLengthMs)
        parts.add(juce::String(juce::roundToInt(*options.maxLengthMs)) + " ms");
    return parts.joinIntoString(" ");
}

juce::Result convertLibraryItem(IRLibrary& irLibrary, const juce::ValueTree& irNode, const ConvertOptions& options)
{
    if (!isIRNode(irNode) || !irNode.getParent().isValid())
        return juce::Result::fail("Only an IR entry of the library can be converted");
    const auto name = irNode[LibraryIds::name].toString();
    const auto source = irLibrary.getFileOf(irNode);
    if (!source.existsAsFile())
        return juce::Result::fail("Cannot convert \"" + name + "\": its file \"" + source.getFullPathName()
                                  + "\" is missing");

    // The new entry takes its name from the file the library copies in.
    const juce::TemporaryFile scratch;
    // Only the unique path is used, as a folder. It is deleted recursively below, because the
    // TemporaryFile destructor does not remove a folder that has content.
    const auto folder = scratch.getFile();
    if (!folder.createDirectory())
        return juce::Result::fail("Cannot convert \"" + name + "\": no temporary folder");
    const auto converted = folder.getChildFile(
        juce::File::createLegalFileName((name + " " + describeConversion(options)).trim()) + ".wav");
    const auto result = convertWav(source, converted, options);
    if (result.wasOk())
    {
        const auto parent = irNode.getParent();
        // An entry at index 2 asks for index 3. This must finish before the folder is deleted,
        // since it copies from there.
        const auto imported = irLibrary.importFiles({ converted }, parent.indexOf(irNode) + 1, {}, { irNode });
        folder.deleteRecursively();
        return imported;
    }
    folder.deleteRecursively();
    return result;
}
