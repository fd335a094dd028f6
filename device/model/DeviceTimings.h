#pragma once

// The waits of the connection lifecycle and of the file and IR operations, in milliseconds. The
// defaults are the program's; tests shorten them so a connection takes milliseconds rather than
// seconds and a reply that never comes is given up on quickly.
struct DeviceTimings
{
    int pollIntervalMs = 2000;   // how often the ports are looked for
    int connectDelayMs = 5000;   // the pedal's start-up time before it is spoken to
    int closeSettleMs = 500;     // pause after the queue drained, before the ports close
    int queueCheckMs = 100;      // how often a close looks whether the queue drained
    int portOpenWaitMs = 10000;  // how long a connection waits for the message thread to open the ports
    int replyWaitMs = 5000;      // "Start IR Load" and "FFS Unlink"
    int fileWriteWaitMs = 10000; // a whole "FFS Write" transfer, and "FFS Flush"
    int storageWaitMs = 30000;   // "Analyze IR" and "IR Delete": the pedal works on its storage
    int stopCloseMs = 1500;      // the whole close once the model stops (the program quits)
};
