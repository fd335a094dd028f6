/*
 * Accepts a printf-style call and discards it, producing no output.
 */
#include "device/transport/DiagnosticLog.h"

void diagnosticLog(const char*, ...) {}
