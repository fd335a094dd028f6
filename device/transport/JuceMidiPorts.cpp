#include "device/transport/JuceMidiPorts.h"

namespace
{
juce::StringArray namesOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add(device.name);
    return names;
}

// The identifier of the first device called `name` in this one listing; empty when none is.
// Name and identifier come from the same listing, so a device plugged in meanwhile cannot make
// the identifier belong to another device.
juce::String identifierOf(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    for (const auto& device : devices)
        if (device.name == name)
            return device.identifier;
    return {};
}

class JuceOutputPort : public MidiOutputPort
{
public:
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> port) : output(std::move(port)) {}

    // JUCE's background sender waits at most 5000 ms for its thread to end.
    ~JuceOutputPort() override { output->stopBackgroundThread(); }

    void sendMessageNow(const juce::MidiMessage& message) override { output->sendMessageNow(message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class JuceInputPort : public MidiInputPort
{
public:
    explicit JuceInputPort(std::unique_ptr<juce::MidiInput> port) : input(std::move(port)) {}

    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};
} // namespace

juce::StringArray JuceMidiPortProvider::getInputNames()
{
    return namesOf(juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiPortProvider::getOutputNames()
{
    return namesOf(juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiOutputPort> JuceMidiPortProvider::openOutput(const juce::String& name)
{
    const auto identifier = identifierOf(juce::MidiOutput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutputPort>(std::move(output));
}

std::unique_ptr<MidiInputPort> JuceMidiPortProvider::openInput(const juce::String& name,
                                                               juce::MidiInputCallback& callback)
{
    const auto identifier = identifierOf(juce::MidiInput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    auto input = juce::MidiInput::openDevice(identifier, &callback);
    if (input == nullptr)
        return nullptr;
    return std::make_unique<JuceInputPort>(std::move(input));
}
