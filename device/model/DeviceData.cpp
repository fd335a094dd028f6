/*
 * Keeps the tables and hands out copies of them. Each method locks for its whole body and none
 * calls another, since the mutex is not recursive and a nested call would lock it twice. An effect
 * enters through addEffect, which gives IR effects their ids; renameEffect and removeFirstIREffect
 * later find it by id.
 */
#include "device/model/DeviceData.h"

#include <algorithm>

void DeviceData::setIdentity(uint32_t newDeviceId, const std::string& newFirmwareVersion)
{
    const std::lock_guard guard(lock);
    deviceId = newDeviceId;
    firmwareVersion = newFirmwareVersion;
}

uint32_t DeviceData::getDeviceId() const
{
    const std::lock_guard guard(lock);
    return deviceId;
}

std::string DeviceData::getFirmwareVersion() const
{
    const std::lock_guard guard(lock);
    return firmwareVersion;
}

// The song list stays as well, until setSongList replaces it.
void DeviceData::forgetConnection()
{
    const std::lock_guard guard(lock);
    deviceId = 0;
    firmwareVersion.clear();
    effects.clear();
}

void DeviceData::replaceIRSlots(int newFirstUserSlot, std::vector<std::string> names)
{
    const std::lock_guard guard(lock);
    firstUserSlot = newFirstUserSlot;
    irSlots = std::move(names);
}

std::vector<std::string> DeviceData::getIRSlots() const
{
    const std::lock_guard guard(lock);
    return irSlots;
}

int DeviceData::getFirstUserSlot() const
{
    const std::lock_guard guard(lock);
    return firstUserSlot;
}

bool DeviceData::setSlotName(int slot, const std::string& name)
{
    const std::lock_guard guard(lock);
    // An empty table refuses every slot; with 3 names, 0 to 2 are accepted.
    if (slot < 0 || static_cast<std::size_t>(slot) >= irSlots.size())
        return false;
    irSlots[static_cast<std::size_t>(slot)] = name;
    return true;
}

void DeviceData::setSongList(std::vector<std::string> names)
{
    const std::lock_guard guard(lock);
    songList = std::move(names);
}

std::vector<std::string> DeviceData::getSongList() const
{
    const std::lock_guard guard(lock);
    return songList;
}

void DeviceData::addEffect(const std::string& name)
{
    const std::lock_guard guard(lock);
    // A known name returns before the counter moves, so repeated reports use up no id.
    if (std::any_of(effects.begin(), effects.end(), [&](const EffectRecord& e) { return e.name == name; }))
        return;
    EffectRecord record { name, 0, {}, 0 };
    // Matches only at the start of the name: the first such effect gets 0x1B000010, the second
    // 0x1B000011. Others keep id 0.
    if (name.rfind("IR", 0) == 0)
    {
        record.id = firstIREffectId + irEffectsCreated++;
        record.category = "IR";
    }
    effects.push_back(std::move(record));
}

std::vector<EffectRecord> DeviceData::getEffects() const
{
    const std::lock_guard guard(lock);
    return effects;
}

void DeviceData::renameEffect(uint32_t id, const std::string& name)
{
    const std::lock_guard guard(lock);
    for (auto& e : effects)
        if (e.id == id)
            e.name = name;
}

void DeviceData::removeFirstIREffect()
{
    const std::lock_guard guard(lock);
    // Compares the top byte: 0x1B000011 masked gives 0x1B000000, while id 0 does not match. The
    // counter is not lowered, so the removed id is not reused.
    const auto it = std::find_if(effects.begin(), effects.end(),
                                 [](const EffectRecord& e) { return (e.id & irEffectIdMask) == irEffectIdBase; });
    if (it != effects.end())
        effects.erase(it);
}
