#include "foundation/DiagnosticLog.h"

#include "foundation/AppSettings.h"
#include "foundation/FileAppend.h"
#include "foundation/FileLock.h"
#include "foundation/FileMoves.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
// Long enough for another program's rotation or line, short enough not to hold up a line for long.
constexpr int logLockWaitMs = 1000;
#if JUCE_WINDOWS
constexpr bool appendsTakeTurns = true;
#else
constexpr bool appendsTakeTurns = false;
#endif

struct LogPlace
{
    std::mutex lock;
    juce::File file;
    juce::int64 maxBytes = 1024 * 1024;
};

LogPlace& logPlace()
{
    static LogPlace place;
    return place;
}

juce::File defaultLogFile()
{
    return makeSettingsOptions().getDefaultFile().getSiblingFile("Cabvault.log");
}

juce::String formatted(const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0)
        return format;
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return juce::String::fromUTF8(text.data(), length);
}
} // namespace

void diagnosticLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const auto message = formatted(format, arguments);
    va_end(arguments);
    const auto line = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H:%M:%S ") + message + "\n";

    auto& place = logPlace();
    const std::lock_guard<std::mutex> guard(place.lock);
    if (place.file == juce::File())
        place.file = defaultLogFile();
    // A log that cannot be written must never stop the program: failures here are dropped. The
    // folder may have been made by another program in the meantime, which JUCE reports as a failure.
    if (const auto folder = place.file.getParentDirectory(); !folder.createDirectory().wasOk() && !folder.isDirectory())
        return;
    const auto lineBytes = static_cast<juce::int64>(line.getNumBytesAsUTF8());
    const auto full = [&] { return place.file.getSize() + lineBytes > place.maxBytes; };
    // Other programs log to the same file: one rotates at a time, and the size is looked at again
    // under the lock, so that a file another program has just started is not rotated over the
    // older one. On Windows every line takes the lock: the system keeps the appends of several
    // programs whole on a local disk, but not everywhere (under Wine, nor on a network drive).
    FileLock logLock(place.file.getSiblingFile(place.file.getFileName() + ".lock"));
    const bool locked = (appendsTakeTurns || full()) && logLock.enter(FileLock::Mode::exclusive, logLockWaitMs).wasOk();
    if (locked && full())
        moveReplacing(place.file, place.file.getSiblingFile(place.file.getFileName() + ".1"));
    appendToFile(place.file, line);
    if (locked)
        logLock.exit();
}

juce::File getDiagnosticLogFile()
{
    auto& place = logPlace();
    const std::lock_guard<std::mutex> guard(place.lock);
    return place.file == juce::File() ? defaultLogFile() : place.file;
}

void setDiagnosticLogFile(const juce::File& file, juce::int64 maxBytes)
{
    auto& place = logPlace();
    const std::lock_guard<std::mutex> guard(place.lock);
    place.file = file;
    place.maxBytes = maxBytes;
}
