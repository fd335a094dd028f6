#pragma once

// What user-interface components hear from the device model. Every operation has an empty
// body, so a listener overrides only what it needs.
//
// Each notification runs on its own short-lived thread, never on the message thread. A
// listener that touches components must hand that work to the message thread WITHOUT waiting
// (juce::MessageManager::callAsync): removeListener waits for notifications that are still
// running, so a listener that blocks on the message thread while its owner unregisters there
// would deadlock.
class PedalListener
{
public:
    virtual ~PedalListener() = default;

    // After every state change; read the state with getState().
    virtual void deviceStateChanged() {}
    // After the identity (identifier and firmware version) has been stored.
    virtual void deviceInfoReceived() {}
    // After the effect table or its use counts changed.
    virtual void effectsChanged() {}
    // After the IR slot table has been replaced from a reply of the pedal.
    virtual void irInfoReceived() {}
    // With false when the pedal reports that its storage is full.
    virtual void storageSpaceResult(bool enough) { (void)enough; }
    // By leaveEditor().
    virtual void editorLeft() {}
};
