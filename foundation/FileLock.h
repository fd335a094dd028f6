#pragma once

#include <juce_core/juce_core.h>

// A lock that processes share through a lock file (flock on POSIX, LockFileEx on Windows), for
// a read-modify-write of a file that several programs change. Every FileLock opens the lock file
// itself, so two of them exclude each other within one process as between two; one FileLock may
// be entered again while it is held (counted). One thread at a time per FileLock.
class FileLock
{
public:
    enum class Mode
    {
        exclusive, // one holder: a writer
        shared     // many holders, no exclusive one: those who only keep a cleaner out
    };

    explicit FileLock(juce::File lockFile);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock if no other holder is in the way, without waiting. The lock file and its
    // folder are made when missing.
    bool tryEnter(Mode mode);
    // Waits at most `timeoutMs` for the lock; the result says why it was not taken.
    juce::Result enter(Mode mode, int timeoutMs);
    // Ends one enter; the last one releases the lock.
    void exit();
    bool isHeld() const { return depth > 0; }

private:
    bool lockHandle(Mode mode);

    juce::File file;
    int depth = 0;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int handle = -1;
#endif
};

// Holds a FileLock for a scope once it was entered.
class FileLockHold
{
public:
    explicit FileLockHold(FileLock& held) : lock(held) {}
    ~FileLockHold() { lock.exit(); }

    FileLockHold(const FileLockHold&) = delete;
    FileLockHold& operator=(const FileLockHold&) = delete;

private:
    FileLock& lock;
};
