/*
 * Takes and releases a lock on an open lock file and counts nested enters in depth. enter repeats
 * tryEnter until it succeeds or the time runs out; tryEnter calls lockHandle only when nothing is
 * held yet, and the last exit releases the lock and closes the handle. A failed attempt leaves no
 * handle open, and the lock file itself stays on disk.
 */
#include "foundation/FileLock.h"

#include "foundation/TextFill.h"

#if JUCE_WINDOWS
#include "foundation/WindowsApi.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace
{
constexpr int retryMs = 5;
} // namespace

FileLock::FileLock(juce::File lockFile) : file(std::move(lockFile)) {}

FileLock::~FileLock()
{
    if (depth > 0)
    {
        // However many enters are still open, one exit must now release the lock.
        depth = 1;
        exit();
    }
}

#if JUCE_WINDOWS
bool FileLock::lockHandle(Mode mode)
{
    file.getParentDirectory().createDirectory();
    handle = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        handle = nullptr;
        return false;
    }
    OVERLAPPED start {};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    // Locks the single byte at offset 0, which the file need not contain; exit has to name the
    // same range.
    if (LockFileEx(handle, flags, 0, 1, 0, &start))
        return true;
    CloseHandle(handle);
    handle = nullptr;
    return false;
}

void FileLock::exit()
{
    if (depth == 0 || --depth > 0)
        return;
    OVERLAPPED start {};
    UnlockFileEx(handle, 0, 1, 0, &start);
    CloseHandle(handle);
    handle = nullptr;
}
#else
bool FileLock::lockHandle(Mode mode)
{
    file.getParentDirectory().createDirectory();
    handle = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0)
        return false;
    // flock, unlike fcntl locks, belongs to the open file: two handles in one process exclude each other.
    if (::flock(handle, (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return true;
    ::close(handle);
    handle = -1;
    return false;
}

void FileLock::exit()
{
    // An exit without an enter does nothing. After three enters, two exits only count down and the
    // third releases.
    if (depth == 0 || --depth > 0)
        return;
    ::flock(handle, LOCK_UN);
    ::close(handle);
    handle = -1;
}
#endif

bool FileLock::tryEnter(Mode mode)
{
    // While the lock is held the mode is not looked at: one taken shared stays shared when entered
    // again as exclusive.
    if (depth > 0 || lockHandle(mode))
    {
        ++depth;
        return true;
    }
    return false;
}

juce::Result FileLock::enter(Mode mode, int timeoutMs)
{
    // The clock is checked only after a failed try, so a timeout of 0 still gives one try.
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!tryEnter(mode))
    {
        if (juce::Time::getMillisecondCounter() >= until)
            return juce::Result::fail(
                fillIn(TRANS("Another Cabvault program kept \"%1\" locked for too long."), { file.getFullPathName() }));
        juce::Thread::sleep(retryMs);
    }
    return juce::Result::ok();
}
