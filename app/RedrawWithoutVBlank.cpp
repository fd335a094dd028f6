/*
 * Watches for vertical blanks and has Windows repaint the windows when they stay away. onVBlank
 * notes the time of the latest one; the timer registers with new windows and compares that time
 * with the clock.
 */
#include "app/RedrawWithoutVBlank.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <algorithm>
#include <vector>

namespace
{
class RedrawWithoutVBlank : public juce::Timer, private juce::ComponentPeer::VBlankListener
{
public:
    RedrawWithoutVBlank() { startTimerHz(20); }

    ~RedrawWithoutVBlank() override
    {
        // A window may have closed since the last tick, so each remembered peer is checked before
        // it is used.
        stopTimer();
        for (auto* peer : listenedTo)
            if (juce::ComponentPeer::isValidPeer(peer))
                peer->removeVBlankListener(this);
    }

private:
    void onVBlank() override { lastBlankMs = juce::Time::getMillisecondCounterHiRes(); }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        std::vector<juce::ComponentPeer*> peers;
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            peers.push_back(juce::ComponentPeer::getPeer(i));
        for (auto* peer : peers)
        {
            if (std::find(listenedTo.begin(), listenedTo.end(), peer) != listenedTo.end())
                continue;
            // A new window has had no chance to signal yet.
            peer->addVBlankListener(this);
            lastBlankMs = now;
        }
        // Closed windows drop out of the list here.
        listenedTo = peers;
        // One time stamp serves all windows: a blank reported by any of them holds back the redraw
        // for all.
        if (now - lastBlankMs > silenceMs)
            for (auto* peer : peers)
                InvalidateRect(static_cast<HWND>(peer->getNativeHandle()), nullptr, FALSE);
    }

    static constexpr double silenceMs = 500.0;
    std::vector<juce::ComponentPeer*> listenedTo;
    // The zero is replaced when the first window is found, so it does not count as a long silence.
    double lastBlankMs = 0.0;
};
} // namespace

std::unique_ptr<juce::Timer> startRedrawWithoutVBlank()
{
    return std::make_unique<RedrawWithoutVBlank>();
}
#else
std::unique_ptr<juce::Timer> startRedrawWithoutVBlank()
{
    // Linux and macOS schedule repaints with timers of their own.
    return nullptr;
}
#endif
