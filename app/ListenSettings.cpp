/*
 * Fills two combo boxes from the audition player and passes the user's choices back to it. The
 * player holds the state and the boxes only mirror it, so after a clip choice fillClipBox()
 * rebuilds its box from what the player reports. The built-in item and the file chooser both end
 * in pickClip(). Selections made by the code suppress notifications, so showing a choice does not
 * count as making one.
 */
#include "app/ListenSettings.h"

#include "foundation/TextFill.h"
#include "ir/AuditionPlayer.h"
#include "ui/MessageDialog.h"
#include "ui/UiFont.h"

namespace
{
const juce::Colour lightText { 0xFFD4ECF3 };
constexpr int builtInClipId = 1;
constexpr int chosenClipId = 2;

void styleLabel(juce::Label& label, const juce::String& text, float fontHeight)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(makeUiFont(fontHeight, juce::Font::plain));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, lightText);
}
} // namespace

ListenSettings::ListenSettings(AuditionPlayer& audition) : player(audition), pickButton(TRANS("Choose..."))
{
    styleLabel(heading, TRANS("LISTEN"), 17.0f);
    styleLabel(outputText, TRANS("Output"), 15.0f);
    styleLabel(clipText, TRANS("Clip"), 15.0f);

    // Comes before fillOutputBox(), which lists what this search found.
    player.lookForOutputs();
    fillOutputBox();
    outputBox.onChange = [this] { player.chooseOutput(outputBox.getText()); };
    fillClipBox();
    // Only the built-in item needs action: the other item, when present, is the clip already in
    // use.
    clipBox.onChange = [this] {
        if (clipBox.getSelectedId() == builtInClipId)
            pickClip({});
    };
    pickButton.onClick = [this] {
        // Kept in a member because the chooser runs asynchronously and must outlive this handler.
        chooser = std::make_unique<juce::FileChooser>(TRANS("Choose a clip"), player.getClip(), "*.wav");
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [safeThis = SafePointer<ListenSettings>(this)](const juce::FileChooser& chosen) {
                                 // The component may be gone when the chooser closes. A cancelled
                                 // chooser gives an empty file, which pickClip() would otherwise
                                 // take as a request for the built-in clip.
                                 if (safeThis != nullptr && chosen.getResult() != juce::File())
                                     safeThis->pickClip(chosen.getResult());
                             });
    };

    for (auto* child : std::initializer_list<juce::Component*> { &heading, &outputText, &outputBox, &clipText, &clipBox,
                                                                 &pickButton })
        addAndMakeVisible(child);
}

ListenSettings::~ListenSettings() = default;

void ListenSettings::fillOutputBox()
{
    const auto names = player.getOutputNames();
    if (names.isEmpty())
    {
        outputBox.addItem(TRANS("None found"), 1);
        outputBox.setSelectedId(1, juce::dontSendNotification);
        // Disabled, so the placeholder text can never reach chooseOutput() as an output name.
        outputBox.setEnabled(false);
        return;
    }
    outputBox.addItemList(names, 1);
    // No choice, or one not plugged in now: the system's own.
    outputBox.setSelectedItemIndex(juce::jmax(0, names.indexOf(AuditionPlayer::getChosenOutput())),
                                   juce::dontSendNotification);
}

void ListenSettings::fillClipBox()
{
    clipBox.clear(juce::dontSendNotification);
    clipBox.addItem(TRANS("Built-in clip"), builtInClipId);
    if (!player.playsBuiltInClip())
        clipBox.addItem(player.getClip().getFileName(), chosenClipId);
    clipBox.setSelectedId(player.playsBuiltInClip() ? builtInClipId : chosenClipId, juce::dontSendNotification);
}

void ListenSettings::pickClip(const juce::File& file)
{
    const auto chosen = player.chooseClip(file);
    // Also runs after a refusal, which puts the box back on the clip still in use.
    fillClipBox();
    if (chosen.failed())
        launchMessageDialog(
            fillIn(TRANS("Listen cannot play \"%1\": %2"), { file.getFileName(), chosen.getErrorMessage() }),
            TRANS("Preferences "));
}

void ListenSettings::resized()
{
    heading.setBounds(0, 0, 320, 20);
    outputText.setBounds(14, 32, 70, 24);
    outputBox.setBounds(90, 32, getWidth() - 90, 24);
    clipText.setBounds(14, 70, 70, 24);
    pickButton.setBounds(getWidth() - 100, 70, 100, 24);
    // Leaves a gap of 8 before the button: at width 400 the box ends at 292 and the button starts
    // at 300.
    clipBox.setBounds(90, 70, getWidth() - 90 - 108, 24);
}
