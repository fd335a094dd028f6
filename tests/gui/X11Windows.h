#pragma once

#include <string>

#include <sys/types.h>

// Counts the viewable windows of the X display named by DISPLAY that the process `pid` created
// with the title `title` (JUCE marks each window with its process id). Lets a test see the
// windows of another process; returns -1 when no display can be opened.
int countViewableWindows(const std::string& title, pid_t pid);
