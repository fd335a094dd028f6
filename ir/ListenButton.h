#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AuditionPlayer;

// The "Listen" toggle of a list: lit while the player plays, off and greyed, with the reason as
// its tooltip, while there is no output to play on. Hidden until it follows a player.
class ListenButton : public juce::TextButton, private juce::ChangeListener
{
public:
    ListenButton();
    ~ListenButton() override;

    // The player it starts and stops, which must outlive it; null: none, and the button hides.
    void follow(AuditionPlayer* newPlayer);
    // What a click does: starts or stops playing; false, doing nothing, without a player or an
    // output. The lists' Space key does the same.
    bool toggle();

    static constexpr int buttonWidth = 76;
    static constexpr int buttonHeight = 24;

private:
    void clicked() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void update();

    AuditionPlayer* player = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListenButton)
};
