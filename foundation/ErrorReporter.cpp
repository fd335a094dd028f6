/*
 * Keeps a list of error texts behind one mutex and writes them to the diagnostic log on request.
 * The mutex is not recursive, so no method here calls another while holding it.
 */
#include "foundation/ErrorReporter.h"

#include "foundation/DiagnosticLog.h"

void ErrorReporter::addError(const std::string& text)
{
    const std::lock_guard lock(errorsLock);
    errors.push_back(text);
}

void ErrorReporter::addErrorFromException(std::exception_ptr exception)
{
    // Rethrowing an empty pointer is undefined behaviour, so it is dropped here.
    if (!exception)
        return;
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception& e)
    {
        addError(e.what());
    }
    catch (...)
    {
        addError("unknown exception");
    }
}

void ErrorReporter::clearErrors()
{
    const std::lock_guard lock(errorsLock);
    errors.clear();
}

std::vector<std::string> ErrorReporter::getErrors() const
{
    const std::lock_guard lock(errorsLock);
    return errors;
}

void ErrorReporter::printErrors(const std::string& title) const
{
    // Works on a copy, so that other threads can add errors while the log writes its lines.
    const auto copy = getErrors();
    if (copy.empty())
    {
        diagnosticLog("%s: no errors", title.c_str());
        return;
    }
    diagnosticLog("%s errors:", title.c_str());
    for (std::size_t i = 0; i < copy.size(); ++i)
        diagnosticLog("\t%d: %s", static_cast<int>(i), copy[i].c_str());
}
