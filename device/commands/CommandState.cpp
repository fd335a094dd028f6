/*
 * Maps a run state to a string literal, so the returned pointer stays valid and needs no freeing.
 */
#include "device/commands/CommandState.h"

const char* stateName(CommandState state)
{
    switch (state)
    {
    case CommandState::Idle:
        return "Idle";
    case CommandState::Processing:
        return "Processing";
    case CommandState::Completed:
        return "Completed";
    case CommandState::Timeout:
        return "Timeout";
    case CommandState::Error:
        return "Error";
    }
    return "";
}
