/*
 * Keeps a toggle button in step with an audition player: clicks go to the player, and the player's
 * change messages bring its state, or the reason it cannot play, back to the button.
 */
#include "ir/ListenButton.h"

#include "ir/AuditionPlayer.h"

ListenButton::ListenButton() : juce::TextButton(TRANS("Listen"))
{
    // The accent of the program's focused fields marks it playing.
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFFF7AA67));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFF7AA67));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF7A838F));
    setWantsKeyboardFocus(false);
    setVisible(false);
}

ListenButton::~ListenButton()
{
    // The player outlives the button, so it must not keep the button as a listener.
    follow(nullptr);
}

void ListenButton::follow(AuditionPlayer* newPlayer)
{
    if (player != nullptr)
        player->removeChangeListener(this);
    player = newPlayer;
    if (player != nullptr)
        player->addChangeListener(this);
    setVisible(player != nullptr);
    update();
}

bool ListenButton::toggle()
{
    if (player == nullptr || !isEnabled())
        return false;
    player->setPlaying(!player->isPlaying());
    update();
    return true;
}

void ListenButton::clicked()
{
    toggle();
}

void ListenButton::changeListenerCallback(juce::ChangeBroadcaster*)
{
    update();
}

void ListenButton::update()
{
    if (player == nullptr)
        return;
    const auto unavailable = player->whyUnavailable();
    setEnabled(unavailable.isEmpty());
    // A notification here would call clicked and toggle the player again.
    setToggleState(player->isPlaying(), juce::dontSendNotification);
    const auto failure = player->getStartFailure();
    // The reason there is no output outranks an earlier failure to start.
    setTooltip(unavailable.isNotEmpty() ? unavailable
               : failure.isNotEmpty()   ? failure
                                        : TRANS("Hear the selected IR on a guitar clip (Space)"));
}
