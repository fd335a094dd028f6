#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <vector>

// Collects error texts of one part of the transport and device layers for later diagnosis.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;

    void addError(const std::string& text);
    void addErrorFromException(std::exception_ptr exception);
    void clearErrors();
    std::vector<std::string> getErrors() const;
    void printErrors(const std::string& title) const;

private:
    mutable std::mutex errorsLock;
    std::vector<std::string> errors;
};
