#include "ir/IRProgressUpdater.h"

IRProgressUpdater::IRProgressUpdater(ProgressDialog::SharedProgress sharedProgress, int itemCount, double ticks)
    : progress(std::move(sharedProgress)),
      count(juce::jmax(1, itemCount)),
      step(1.0 / (count * ticks)),
      ticksPerItem(ticks)
{}

IRProgressUpdater::~IRProgressUpdater()
{
    stopTimer();
}

void IRProgressUpdater::finish()
{
    finished = true;
    stopTimer();
    progress->store(finishedProgress);
}

void IRProgressUpdater::tick()
{
    if (finished)
        return;
    double target = step * ticksPerItem * (index + 1);
    if (target >= 1.0)
        target = ceilingWhileRunning;
    auto current = progress->load();
    auto next = juce::jmin(target, current + step);
    if (next >= 1.0)
        next = finishedProgress;
    // A tick that overlaps finish() must not pull the full bar back: only a value nobody else
    // changed meanwhile is replaced.
    progress->compare_exchange_strong(current, next);
}
