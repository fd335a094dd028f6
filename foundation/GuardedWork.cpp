/*
 * Calls the work inside a try block and turns whatever it throws into a line of the diagnostic
 * log.
 */
#include "foundation/GuardedWork.h"

#include "foundation/DiagnosticLog.h"

#include <exception>

bool runGuarded(const char* what, const std::function<void()>& work)
{
    try
    {
        work();
        return true;
    }
    catch (const std::exception& e)
    {
        diagnosticLog("%s ended early: %s", what, e.what());
    }
    catch (...)
    {
        diagnosticLog("%s ended early by an unknown exception", what);
    }
    return false;
}
