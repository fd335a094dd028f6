#pragma once

// The waits of the connection lifecycle, in milliseconds. The defaults are the program's; tests
// shorten them so a connection takes milliseconds rather than seconds.
struct DeviceTimings
{
    int pollIntervalMs = 2000;   // how often the ports are looked for
    int connectDelayMs = 5000;   // the pedal's start-up time before it is spoken to
    int closeSettleMs = 500;     // pause after the queue drained, before the ports close
    int queueCheckMs = 100;      // how often a close looks whether the queue drained
    int portOpenWaitMs = 10000;  // how long a connection waits for the message thread to open the ports
};
