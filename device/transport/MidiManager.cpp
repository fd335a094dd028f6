/*
 * Opens a pair of MIDI ports found by name and relays traffic through them. Opening installs the
 * output, starts the input and then installs that too; closing moves both out of the members first
 * and shuts them down afterwards. One lock guards the installed ports and another the name
 * fragments, so replacing the names does not wait for a send.
 */
#include "device/transport/MidiManager.h"

#include <stdexcept>

MidiManager::MidiManager(MidiPortProvider& portProvider, juce::StringArray names)
    : ports(portProvider), portNames(std::move(names))
{}

MidiManager::~MidiManager()
{
    auto closing = takePorts();
    if (closing.input != nullptr)
        closing.input->stop();
    closing.input.reset();
    closing.output.reset();
}

void MidiManager::setPortNames(juce::StringArray newPortNames)
{
    const std::lock_guard lock(namesLock);
    portNames = std::move(newPortNames);
}

juce::String MidiManager::findPortName(bool isInput)
{
    const auto deviceNames = isInput ? ports.getInputNames() : ports.getOutputNames();
    // Copied under the lock and searched without it, so the names can be replaced meanwhile.
    const auto fragments = [this] {
        const std::lock_guard lock(namesLock);
        return portNames;
    }();

    // Fragment order outranks device order: fragments "A", "B" with devices "B1", "A1" give "A1".
    for (const auto& fragment : fragments)
        for (const auto& deviceName : deviceNames)
            if (deviceName.isNotEmpty() && deviceName.contains(fragment))
                return deviceName;
    return {};
}

juce::StringArray MidiManager::getPortNames() const
{
    std::lock_guard guard(namesLock);
    return portNames;
}

juce::StringArray MidiManager::listPortNames()
{
    auto names = ports.getInputNames();
    names.addArray(ports.getOutputNames());
    names.removeDuplicates(false);
    return names;
}

bool MidiManager::isDevicePresent()
{
    return findPortName(true).isNotEmpty() && findPortName(false).isNotEmpty();
}

void MidiManager::open()
{
    // Ports still held are released before new ones are requested.
    close();
    const auto outputName = findPortName(false);
    const auto inputName = findPortName(true);
    try
    {
        auto newOutput = outputName.isEmpty() ? nullptr : ports.openOutput(outputName);
        auto newInput = inputName.isEmpty() ? nullptr : ports.openInput(inputName, *this);
        if (newOutput == nullptr)
            fail("Error opening output MIDI port: " + outputName.toStdString());
        {
            // Installed before the input starts, so a listener answering the first message already
            // has an output to send on.
            const std::lock_guard lock(portLock);
            output = std::move(newOutput);
        }
        if (newInput == nullptr)
            fail("Error opening input MIDI port: " + inputName.toStdString());

        // Started before it is installed: a listener that sends from the first delivery must
        // not find the port lock held by this thread.
        newInput->start();
        const std::lock_guard lock(portLock);
        input = std::move(newInput);
    }
    catch (...)
    {
        // Also releases an output that was installed just before the input failed.
        close();
        throw;
    }
}

void MidiManager::close()
{
    auto closing = takePorts();
    closing.output.reset();
    if (closing.input != nullptr)
        closing.input->stop();
}

bool MidiManager::isOpen() const
{
    const std::lock_guard lock(portLock);
    return output != nullptr && input != nullptr;
}

void MidiManager::send(const juce::MidiMessage& message)
{
    // Held through the send, so closing cannot destroy the port while it is in use.
    const std::lock_guard lock(portLock);
    if (output != nullptr)
        output->sendMessageNow(message);
}

void MidiManager::handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message)
{
    call([&](juce::MidiInputCallback* listener) { listener->handleIncomingMidiMessage(source, message); });
}

MidiManager::OpenPorts MidiManager::takePorts()
{
    const std::lock_guard lock(portLock);
    return { std::move(output), std::move(input) };
}

void MidiManager::fail(const std::string& text)
{
    // Recorded before throwing, so the error is kept even if the caller swallows the exception.
    addError(text);
    throw std::runtime_error(text);
}
