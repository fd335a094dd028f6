#pragma once

// People count the pedal's slots from 1, as the slot list and the command-line tool show them;
// the pedal and the program count from 0. Every number a user sees or types goes through here.
inline constexpr int shownSlotNumber(int slot)
{
    return slot + 1;
}

inline constexpr int slotOfShownNumber(int shown)
{
    return shown - 1;
}
