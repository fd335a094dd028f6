#pragma once

// The diagnostic trace of the transport and device layers. It takes printf-style texts and, in
// this program, discards them; it exists so the texts stay where a debugging build can see them.
void diagnosticLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
