#pragma once

#include <juce_core/juce_core.h>

// The diagnostic log: what went wrong and why, for the user who asks and for a developer. Lines
// are stamped with the time and appended to a file in the settings folder; when the file grows
// past its limit it becomes "<name>.1" (replacing the older one) and a new file starts, so the
// log never takes more than twice the limit. Safe to call from any thread.
void diagnosticLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The file the log writes to: "Cabvault.log" beside the settings file unless set otherwise.
juce::File getDiagnosticLogFile();

// Points the log at `file` with a limit of `maxBytes` per file (tests, and a tool's own log).
void setDiagnosticLogFile(const juce::File& file, juce::int64 maxBytes);
