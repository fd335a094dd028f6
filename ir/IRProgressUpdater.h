#pragma once

#include "ui/ProgressDialog.h"

#include <atomic>

// Moves a progress dialog's bar while a worker handles `count` items: the bar creeps towards
// the end of the current item's share and waits there until the worker moves on. Ticks run on
// the message thread; the worker writes the index and, when done, calls finish() from its thread.
class IRProgressUpdater : private juce::Timer
{
public:
    // Loads take about 7 ticks of 1000 ms per IR; deletions about 1.5 ticks of 300 ms per slot.
    static constexpr double loadTicksPerItem = 7.0;
    static constexpr int loadPeriodMs = 1000;
    static constexpr double deleteTicksPerItem = 1.5;
    static constexpr int deletePeriodMs = 300;

    // The bar never shows a full 100 % while work remains.
    static constexpr double ceilingWhileRunning = 0.9999;
    static constexpr double finishedProgress = 0.999999;

    IRProgressUpdater(ProgressDialog::SharedProgress progress, int count, double ticksPerItem);
    ~IRProgressUpdater() override;

    void start(int periodMs) { startTimer(periodMs); }
    void setIndex(int newIndex) noexcept { index = newIndex; }
    // Stops the ticks and shows the bar full. Any thread.
    void finish();

    // One tick, as the timer runs it.
    void tick();

private:
    void timerCallback() override { tick(); }

    const ProgressDialog::SharedProgress progress;
    const int count;
    const double step;
    const double ticksPerItem;
    std::atomic<int> index { 0 };
    std::atomic<bool> finished { false };
};
