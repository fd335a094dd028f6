/*
 * Supplies a JUCE audio device type whose outputs play nowhere: a started device puts its callback
 * into a shared DrivenOutput, and play() pulls blocks from it and measures them. outputsNamed()
 * builds the type, which creates devices by name. All of them share one DrivenOutput, so it holds
 * one callback at a time.
 */
#include "gui/TestAudioOutput.h"

// Runs the callback on the caller's thread, as fast as it returns: 4 blocks are 4 x 256 = 1024
// samples per channel, about 21 ms of sound. Zero blocks on a started output give 0, not -1.
float DrivenOutput::play(int blocks)
{
    auto* started = callback.load();
    if (started == nullptr)
        return -1.0f;
    juce::AudioBuffer<float> out(2, blockSize);
    float peak = 0;
    for (int i = 0; i < blocks; ++i)
    {
        // The buffer is not cleared beforehand, so the callback must fill both channels in full.
        started->audioDeviceIOCallbackWithContext(nullptr, 0, out.getArrayOfWritePointers(), 2, blockSize, {});
        peak = juce::jmax(peak, out.getMagnitude(0, blockSize));
    }
    return peak;
}

namespace
{
class TestOutputDevice : public juce::AudioIODevice
{
public:
    TestOutputDevice(const juce::String& name, std::shared_ptr<DrivenOutput> driven)
        : juce::AudioIODevice(name, "Test"), output(std::move(driven))
    {}
    // Keeps a stopped device's callback out of the DrivenOutput, which may outlive the device.
    ~TestOutputDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { DrivenOutput::sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { DrivenOutput::blockSize }; }
    int getDefaultBufferSize() override { return DrivenOutput::blockSize; }
    // The requested channels, rate and block size are ignored, as only one format is offered; the
    // empty string reports success.
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        // The callback is prepared before it is published, so play() cannot ask it for blocks too
        // early.
        callback->audioDeviceAboutToStart(this);
        output->callback = callback;
    }
    void stop() override
    {
        // Taking and clearing the pointer in one step means a repeated stop(), as from close(),
        // does not report the end twice.
        if (auto* callback = output->callback.exchange(nullptr))
            callback->audioDeviceStopped();
    }
    bool isPlaying() override { return output->callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return DrivenOutput::blockSize; }
    double getCurrentSampleRate() override { return DrivenOutput::sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask: 3 sets bits 0 and 1, left and right.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    std::shared_ptr<DrivenOutput> output;
    bool opened = false;
};

class TestDeviceType : public juce::AudioIODeviceType
{
public:
    TestDeviceType(juce::StringArray outputNames, std::shared_ptr<DrivenOutput> driven)
        : juce::AudioIODeviceType("Test"), names(std::move(outputNames)), output(std::move(driven))
    {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : names;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? names.indexOf(device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        // The caller owns the new device; an unknown name gives null.
        return names.contains(outputName) ? new TestOutputDevice(outputName, output) : nullptr;
    }

private:
    juce::StringArray names;
    std::shared_ptr<DrivenOutput> output;
};
} // namespace

std::vector<std::unique_ptr<juce::AudioIODeviceType>> outputsNamed(juce::StringArray names,
                                                                   std::shared_ptr<DrivenOutput> driven)
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back(std::make_unique<TestDeviceType>(std::move(names), std::move(driven)));
    return types;
}
