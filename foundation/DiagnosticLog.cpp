#include "foundation/DiagnosticLog.h"

void diagnosticLog(const char*, ...) {}
