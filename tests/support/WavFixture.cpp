/*
 * Renders a 48 kHz mono test signal in memory, then saves it, throwing if the file cannot be
 * written.
 */
#include "support/WavFixture.h"

#include "support/TestWav.h"

juce::File writeTestWav(const juce::File& file, int numSamples)
{
    const auto bytes = makeTestWav(48000.0, 1, 16, numSamples);
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(bytes.data(), bytes.size()))
        throw std::runtime_error("could not write the WAV fixture " + file.getFullPathName().toStdString());
    return file;
}
