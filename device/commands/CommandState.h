#pragma once

#include <cstdint>

// The state of one run of a catalogue command. A run starts as Processing and ends in exactly
// one of Completed, Timeout or Error, which it keeps until the next run starts.
enum class CommandState : int32_t
{
    Idle = 0,
    Processing = 1,
    Completed = 2,
    Timeout = 3,
    Error = 4
};

// "Idle", "Processing", "Completed", "Timeout", "Error"; any other value gives "".
const char* stateName(CommandState state);
