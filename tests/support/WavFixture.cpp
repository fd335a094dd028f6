#include "support/WavFixture.h"

juce::File writeTestWav(const juce::File& file, int numSamples)
{
    // A canonical 44-byte header for 16-bit mono PCM at 48 kHz, then the samples.
    const auto dataBytes = juce::uint32(numSamples * 2);
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt(int(36 + dataBytes)); // size of what follows
    out.write("WAVEfmt ", 8);
    out.writeInt(16);          // size of the format chunk
    out.writeShort(1);         // PCM
    out.writeShort(1);         // one channel
    out.writeInt(48000);       // sample rate
    out.writeInt(48000 * 2);   // bytes per second
    out.writeShort(2);         // bytes per frame
    out.writeShort(16);        // bits per sample
    out.write("data", 4);
    out.writeInt(int(dataBytes));
    for (int i = 0; i < numSamples; ++i)
        out.writeShort(short(32767 >> juce::jmin(i, 15))); // a decaying click, as an impulse response looks

    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(out.getData(), out.getDataSize()))
        throw std::runtime_error("could not write the WAV fixture " + file.getFullPathName().toStdString());
    return file;
}
