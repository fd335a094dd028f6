#pragma once

// The connection state of the pedal: a plain integer that is stored atomically, compared and
// read by listeners.
namespace DeviceState
{
enum : int
{
    Idle = 0,            // no connection
    Connecting = 1,      // identified as a VT-60CX+, connection sequence running
    UpdatingEffects = 2, // reserved; never entered by this program
    Connected = 3,       // all device operations may be used
    Closed = 4,          // connection closed and ports released
    Closing = 5,         // closing because the ports vanished or the pedal is another model
    Failed = 6,          // the connection sequence failed
    Initializing = 7,    // reserved; never entered by this program
    Searching = 8        // the pedal is looked for: its ports are searched, or it settles before it is spoken to
};
} // namespace DeviceState
