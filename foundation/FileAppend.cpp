/*
 * Opens the file for appending, writes the text with a single system call, closes the file and
 * turns the outcome into a result. Windows and POSIX have a version each; both count a short write
 * as a failure and report through the same translated message.
 */
#include "foundation/FileAppend.h"

#include "foundation/TextFill.h"

#if JUCE_WINDOWS
#include "foundation/WindowsApi.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
juce::Result failure(const juce::File& file, const juce::String& why)
{
    return juce::Result::fail(fillIn(TRANS("Appending to \"%1\" failed: %2"), { file.getFullPathName(), why }));
}
} // namespace

#if JUCE_WINDOWS
juce::Result appendToFile(const juce::File& file, const juce::String& text)
{
    // Append access alone makes the system put every write at the end of the file.
    const auto handle = CreateFileW(file.getFullPathName().toWideCharPointer(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failure(file, "error " + juce::String(static_cast<int>(GetLastError())));
    const auto bytes = static_cast<DWORD>(text.getNumBytesAsUTF8());
    DWORD written = 0;
    const bool wrote = WriteFile(handle, text.toRawUTF8(), bytes, &written, nullptr) && written == bytes;
    // Read before CloseHandle, which may set an error code of its own.
    const auto error = GetLastError();
    CloseHandle(handle);
    return wrote ? juce::Result::ok() : failure(file, "error " + juce::String(static_cast<int>(error)));
}
#else
juce::Result appendToFile(const juce::File& file, const juce::String& text)
{
    // O_APPEND makes the system move to the current end as part of the write, so no separate seek
    // can go stale between two programs.
    const int handle = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0)
        return failure(file, std::strerror(errno));
    const auto bytes = text.getNumBytesAsUTF8();
    const auto written = ::write(handle, text.toRawUTF8(), bytes);
    const auto error = errno;
    ::close(handle);
    // A short write is not continued: the rest would need a second write, and another program's
    // line could land between the two.
    if (written == static_cast<ssize_t>(bytes))
        return juce::Result::ok();
    // A negative count means the system refused, and errno was saved before close could change it;
    // otherwise the counts are given, say 40 of 60 bytes.
    return failure(file, written < 0 ? juce::String(std::strerror(error))
                                     : fillIn(TRANS("only %1 of %2 bytes were written"),
                                              { juce::String(written), juce::String(bytes) }));
}
#endif
