/*
 * Passes work between two threads: the message thread lists the library's entries in `waiting`,
 * the worker measures those whose file time differs from the kept one and adds the results to
 * `measured`, and a timer hands these to the library in batches. Both lists and `working` are
 * shared under `lock`; the flags about walking and keeping belong to the message thread. The timer
 * stops when nothing is left to do, and an added node starts it again.
 */
#include "ir/storage/LibraryLoudnessMeter.h"

#include "foundation/BackgroundPriority.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/GuardedWork.h"
#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/LibraryNodes.h"

namespace
{
// Time enough for the file being read; a file of more than a minute is not read at all.
constexpr int stopTimeoutMs = 10000;
} // namespace

LibraryLoudnessMeter::LibraryLoudnessMeter(IRLibrary& irLibrary)
    : juce::Thread("Library loudness"), library(irLibrary), libraryFolder(irLibrary.getFolders().getLibraryFolder())
{
    startThread();
    walkLibrary();
    startTimer(keepPeriodMs);
}

LibraryLoudnessMeter::~LibraryLoudnessMeter()
{
    // The timer and the listener go first, so that nothing asks for a new walk. The exit flag is
    // set before notify, so that a sleeping worker wakes up and finds it.
    stopTimer();
    watchedRoot.removeListener(this);
    signalThreadShouldExit();
    notify();
    stopThread(stopTimeoutMs);
}

void LibraryLoudnessMeter::measureChanged()
{
    // Only a flag is set: many nodes added in one go lead to a single walk at a later tick.
    walkWanted = true;
    if (!isTimerRunning())
        startTimer(keepPeriodMs);
}

bool LibraryLoudnessMeter::isMeasuring() const
{
    if (keepUnder || library.isSavingInBackground())
        return true;
    const std::scoped_lock hold(lock);
    return walkWanted || working || !waiting.empty() || !measured.empty();
}

void LibraryLoudnessMeter::walkLibrary()
{
    walkWanted = false;
    // deserialize gives the library a new root.
    if (watchedRoot != library.getRoot())
    {
        // Comparing ValueTrees asks whether they are the same node, not whether their contents are
        // equal. The listener is moved by hand because it is registered with this ValueTree
        // object.
        watchedRoot.removeListener(this);
        watchedRoot = library.getRoot();
        watchedRoot.addListener(this);
    }
    std::vector<Entry> entries;
    for (const auto& node : collectIRNodes(watchedRoot))
    {
        const auto* time = node.getPropertyPointer(LibraryIds::loudnessFileTime);
        entries.push_back(
            { node[LibraryIds::filename].toString(),
              time != nullptr ? std::optional<juce::int64>(static_cast<juce::int64>(*time)) : std::nullopt });
    }
    {
        // Replaces what was waiting. The worker may drop the rest of its batch for this list, as
        // it covers every entry again.
        const std::scoped_lock hold(lock);
        waiting = std::move(entries);
    }
    notify();
}

void LibraryLoudnessMeter::timerCallback()
{
    // The last keep's save may wait for another program's lock: what was measured waits here
    // rather than the message thread waiting for that save.
    if (!library.isSavingInBackground())
        keepMeasured();
    // Imported entries' files may wait under hidden names until the library's save ends.
    if (walkWanted && !library.isSavingInBackground())
        walkLibrary();
    else if (!isMeasuring())
        stopTimer();
}

void LibraryLoudnessMeter::keepMeasured()
{
    std::vector<MeasuredLoudness> taken;
    {
        const std::scoped_lock hold(lock);
        taken.swap(measured);
    }
    if (taken.empty())
        return;
    const auto count = static_cast<int>(taken.size());
    // The save may end after the meter is deleted, hence the weak reference.
    const auto kept = library.keepMeasuredLoudness(
        taken, [meter = juce::WeakReference<LibraryLoudnessMeter>(this), count](const juce::Result& saved) {
            if (meter != nullptr)
                meter->keepEnded(saved, count);
        });
    // The callback must come after the call has returned: if it ran inside, its reset of keepUnder
    // would be overwritten here.
    keepUnder = kept.wasOk();
    if (kept.failed())
        keepEnded(kept, count);
    if (onMeasured)
        onMeasured();
}

void LibraryLoudnessMeter::keepEnded(const juce::Result& kept, int count)
{
    keepUnder = false;
    if (kept.failed())
    {
        diagnosticLog("Keeping the loudness of %d IRs: %s", count, kept.getErrorMessage().toRawUTF8());
        // Tests the outcome of the previous keep, so keepFailing may be updated only afterwards.
        if (!keepFailing && onKeepFailed)
            onKeepFailed(kept);
    }
    keepFailing = kept.failed();
}

void LibraryLoudnessMeter::run()
{
    runCallingThreadInBackground();
    while (!threadShouldExit())
    {
        std::vector<Entry> entries;
        {
            const std::scoped_lock hold(lock);
            entries.swap(waiting);
            // Set under the same hold as the swap, so that isMeasuring cannot find the entries
            // gone from `waiting` while the worker still seems idle.
            working = !entries.empty();
        }
        if (entries.empty())
        {
            // A notify that comes between the swap and this wait is not lost: the thread's event
            // stays signalled.
            wait(-1);
            continue;
        }
        for (const auto& entry : entries)
        {
            // A new walk of the library replaces the rest of this one.
            if (threadShouldExit() || [this] {
                    const std::scoped_lock hold(lock);
                    return !waiting.empty();
                }())
                break;
            const auto file = resolvePlainChild(libraryFolder, entry.filename);
            // An entry without a kept time equals no file time and is measured. A kept time of
            // 5000 skips a file of time 5000 but not one of 7000.
            if (file == juce::File() || !file.existsAsFile()
                || entry.keptFileTime == file.getLastModificationTime().toMilliseconds())
                continue;
            runGuarded("Measuring the loudness of a library entry", [&] {
                auto loudness = measureLoudness(file);
                // Taken only after the file was measured, so that the message thread never waits
                // for a read.
                const std::scoped_lock hold(lock);
                measured.push_back(std::move(loudness));
            });
        }
        const std::scoped_lock hold(lock);
        working = false;
    }
}
