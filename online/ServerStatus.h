#pragma once

#include <cstdint>

// The state of the server connection. The same type is thrown to signal a failed list.
enum class ServerStatus : std::int32_t
{
    Initial = 0,     // nothing done yet
    Fetching = 1,    // an online fetch of the list is running
    Online = 2,      // the last online fetch succeeded
    Unreachable = 3, // the last probe found the server unreachable
    Failed = 4       // the last online fetch failed; the list comes from the cache
};
