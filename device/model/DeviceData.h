#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// An effect of the pedal as far as it has been reported; IR effects carry the ids
// 0x1B000010 + n in the order they were first reported.
struct EffectRecord
{
    std::string name;
    uint32_t id = 0;
    std::string category;
    int useCount = 0;
};

inline constexpr uint32_t firstIREffectId = 0x1B000010;
inline constexpr uint32_t irEffectIdMask = 0xFF000000;
inline constexpr uint32_t irEffectIdBase = 0x1B000000;

// What the device model knows about the pedal. Reply handlers write it on the MIDI input
// thread while views and IR operations read it on others, so every access takes the lock and
// readers get copies: nobody ever sees a table half replaced.
class DeviceData
{
public:
    void setIdentity(uint32_t deviceId, const std::string& firmwareVersion);
    uint32_t getDeviceId() const;
    std::string getFirmwareVersion() const;

    // What a closed connection forgets: the identity and the effect table. The IR slot table
    // and the IR effect counter outlive connections.
    void forgetConnection();

    void replaceIRSlots(int firstUserSlot, std::vector<std::string> names);
    std::vector<std::string> getIRSlots() const;
    int getFirstUserSlot() const;
    // False when the slot lies beyond the table, which then stays as it is.
    bool setSlotName(int slot, const std::string& name);

    void setSongList(std::vector<std::string> names);
    std::vector<std::string> getSongList() const;

    // Adds a record for a name not seen yet (an IR effect when it starts with "IR").
    void addEffect(const std::string& name);
    std::vector<EffectRecord> getEffects() const;
    void renameEffect(uint32_t id, const std::string& name);
    void removeFirstIREffect();

private:
    mutable std::mutex lock;
    uint32_t deviceId = 0;
    std::string firmwareVersion;
    int firstUserSlot = 0;
    std::vector<std::string> irSlots;
    std::vector<std::string> songList;
    std::vector<EffectRecord> effects;
    uint32_t irEffectsCreated = 0;
};
