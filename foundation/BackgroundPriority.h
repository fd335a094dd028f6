#pragma once

// Long work off the message thread (reading, fitting and sending IRs, importing folders) runs
// below the window's priority: on a machine with few cores it must not take the time the window
// needs to answer the user. Lowers the calling thread's priority one step; the window's thread
// keeps its own.
void runCallingThreadInBackground();

// Whether the calling thread runs below normal priority.
bool isCallingThreadInBackground();
