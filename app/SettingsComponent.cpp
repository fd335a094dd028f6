/*
 * Fills the Preferences controls from the user settings and writes each change back. The
 * constructor sets the states silently and registers as listener last, so filling the dialog saves
 * nothing. Clicks arrive in buttonClicked, while the port box has its own onChange, which passes
 * the choice to chooseMidiPort. The layout is made of fixed numbers shared between resized and
 * getFittingHeight, which must be changed together.
 */
#include "app/SettingsComponent.h"

#include "app/MidiPortChoice.h"
#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "foundation/AppSettings.h"
#include "foundation/Language.h"
#include "ui/ArtworkImages.h"
#include "ui/UiFont.h"

namespace
{
const juce::Colour lightText { 0xFFD4ECF3 };
constexpr int languageRadioGroup = 1234;
// A ComboBox uses id 0 for "nothing selected", so the ids have to start above it.
constexpr int usualPortId = 1; // the port box's first item; the ports follow from 2

void styleLabel(juce::Label& label, const juce::String& text, float fontHeight)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(makeUiFont(fontHeight, juce::Font::plain));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false);
    label.setColour(juce::Label::textColourId, lightText);
}

void styleLanguageButton(juce::ToggleButton& button)
{
    button.setColour(juce::ToggleButton::textColourId, lightText);
    button.setColour(juce::ToggleButton::tickColourId, juce::Colour(0xBBD75C3D));
    button.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour());
    // Buttons with the same parent and group id exclude each other, so switching one language on
    // switches the other off.
    button.setRadioGroupId(languageRadioGroup);
}

// The language the dialog shows as chosen: the user's choice, else the language of this run.
juce::String chosenLanguage(juce::PropertySet& settings)
{
    // The marker for no choice is also the default, so a missing entry and a stored marker both
    // lead to the language of this run.
    const auto choice = settings.getValue(SettingKeys::settingLanguage, noLanguageChosen);
    return choice == noLanguageChosen ? juce::String(interfaceLanguage()) : choice;
}
} // namespace

SettingsComponent::SettingsComponent(Pedal& pedal, AuditionPlayer* audition) : device(pedal)
{
    // The pointer is used straight away, so the application's properties must be set up before
    // this component is built.
    auto& settings = *getAppProperties().getUserSettings();

    styleLabel(optionsHeading, TRANS("OPTIONS"), 17.0f);
    styleLabel(notifyText, TRANS("Notify me when a new version of KORO Cabvault for VT-60CX+ is available"), 15.0f);
    styleLabel(askReplaceText, TRANS("Ask before a load replaces IRs in the pedal"), 15.0f);
    styleLabel(matchLevelsText, TRANS("Match levels when loading into the pedal"), 15.0f);
    styleLabel(languageHeading, TRANS("LANGUAGE"), 17.0f);
    styleLabel(portHeading, TRANS("PEDAL MIDI PORT"), 17.0f);

    const auto boxOff = loadArtwork("CheckBoxOff_png");
    const auto boxOn = loadArtwork("CheckBoxOn_png");
    notifyBox.setImages(boxOff, boxOff, boxOn, boxOn);
    notifyBox.setClickingTogglesState(true);
    // Without a saved value the notice and the question before replacing are on, while level
    // matching is off.
    notifyBox.setToggleState(settings.getBoolValue(SettingKeys::notifyNewApp, true), juce::dontSendNotification);
    askReplaceBox.setImages(boxOff, boxOff, boxOn, boxOn);
    askReplaceBox.setClickingTogglesState(true);
    askReplaceBox.setToggleState(settings.getBoolValue(SettingKeys::askBeforeReplacing, true),
                                 juce::dontSendNotification);
    matchLevelsBox.setImages(boxOff, boxOff, boxOn, boxOn);
    matchLevelsBox.setClickingTogglesState(true);
    matchLevelsBox.setToggleState(settings.getBoolValue(SettingKeys::matchLevels, false), juce::dontSendNotification);

    englishButton.setButtonText("English");
    japaneseButton.setButtonText(TRANS("Japanese"));
    styleLanguageButton(englishButton);
    styleLanguageButton(japaneseButton);
    // Any language other than "ja" is shown as English, so one of the two buttons is on from the
    // start.
    const bool japanese = chosenLanguage(settings) == "ja";
    (japanese ? japaneseButton : englishButton).setToggleState(true, juce::dontSendNotification);

    fillPortBox();
    // An empty name stands for the usual port. Other ports are passed on by their text, since
    // their ids depend on which ports were listed when the box was filled.
    portBox.onChange = [this] {
        chooseMidiPort(device, portBox.getSelectedId() == usualPortId ? juce::String() : portBox.getText());
    };

    for (auto* child : std::initializer_list<juce::Component*> {
             &optionsHeading, &notifyBox, &notifyText, &askReplaceBox, &askReplaceText, &matchLevelsBox,
             &matchLevelsText, &languageHeading, &englishButton, &japaneseButton, &portHeading, &portBox })
        addAndMakeVisible(child);
    // Without a player the pointer stays null, and resized and getFittingHeight test it for that
    // reason.
    if (audition != nullptr)
    {
        listenSettings = std::make_unique<ListenSettings>(*audition);
        addAndMakeVisible(*listenSettings);
    }
    notifyBox.addListener(this);
    askReplaceBox.addListener(this);
    matchLevelsBox.addListener(this);
    englishButton.addListener(this);
    japaneseButton.addListener(this);
}

SettingsComponent::~SettingsComponent()
{
    notifyBox.removeListener(this);
    askReplaceBox.removeListener(this);
    matchLevelsBox.removeListener(this);
    englishButton.removeListener(this);
    japaneseButton.removeListener(this);
}

void SettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
}

void SettingsComponent::resized()
{
    // The three option rows are 35 apart (71, 106, 141), and each text starts 2 to the right of
    // its box, which ends at 68 + 18 = 86.
    optionsHeading.setBounds(54, 35, 200, 20);
    notifyBox.setBounds(68, 71, 18, 18);
    notifyText.setBounds(88, 70, 420, 20);
    askReplaceBox.setBounds(68, 106, 18, 18);
    askReplaceText.setBounds(88, 105, 420, 20);
    matchLevelsBox.setBounds(68, 141, 18, 18);
    matchLevelsText.setBounds(88, 140, 420, 20);
    languageHeading.setBounds(54, 205, 320, 20);
    englishButton.setBounds(68, 250, 160, 22);
    japaneseButton.setBounds(198, 250, 160, 22);
    portHeading.setBounds(54, 295, 320, 20);
    portBox.setBounds(68, 327, 420, 24);
    if (listenSettings != nullptr)
        listenSettings->setBounds(54, 375, 434, ListenSettings::height);
}

int SettingsComponent::getFittingHeight() const
{
    // The Listen part starts at 375 in resized, so 385 plus its height leaves 10 below it. Without
    // it, the port box ends at 327 + 24 = 351 and 34 remain.
    return 385 + (listenSettings != nullptr ? ListenSettings::height : 0);
}

// The toggle state has already flipped when this runs, so the value read is the new one. The
// language buttons must also be on: a radio button that its neighbour switches off can report a
// click too, and that must not choose its language.
void SettingsComponent::buttonClicked(juce::Button* button)
{
    if (button == &notifyBox)
        getAppProperties().getUserSettings()->setValue(SettingKeys::notifyNewApp, notifyBox.getToggleState());
    else if (button == &askReplaceBox)
        getAppProperties().getUserSettings()->setValue(SettingKeys::askBeforeReplacing, askReplaceBox.getToggleState());
    else if (button == &matchLevelsBox)
        getAppProperties().getUserSettings()->setValue(SettingKeys::matchLevels, matchLevelsBox.getToggleState());
    else if (button == &englishButton && englishButton.getToggleState())
        chooseLanguage("en");
    else if (button == &japaneseButton && japaneseButton.getToggleState())
        chooseLanguage("ja");
}

void SettingsComponent::chooseLanguage(const juce::String& code)
{
    // Saved before the notice is shown; the notice does not block, so this returns while it is
    // still open.
    getAppProperties().getUserSettings()->setValue(SettingKeys::settingLanguage, code);
    juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, TRANS("Language"),
                                                TRANS("Changing language requires application restart to take affect"));
}

// The usual name first, then every port the system offers; a chosen port that is not there now
// stays listed, so the choice shows.
void SettingsComponent::fillPortBox()
{
    // The port name in brackets is for display only: onChange recognises this item by its id and
    // does not use its text.
    portBox.addItem(TRANS("Usual name") + " (" + PedalFacts::usualPortName + ")", usualPortId);
    auto names = device.getMidiManager().listPortNames();
    const auto chosen = getChosenMidiPort();
    // A chosen port that is missing is appended at the end, so the indices of the present ports
    // stay as the system listed them.
    if (chosen.isNotEmpty())
        names.addIfNotAlreadyThere(chosen);
    // The id is the index plus 2: the first port gets 2, the second 3. The selection below relies
    // on the same sum.
    for (int i = 0; i < names.size(); ++i)
        portBox.addItem(names[i], usualPortId + 1 + i);
    // With ports A and B present and C chosen but absent, C was appended at index 2, so id 4 is
    // selected. An empty choice selects the usual name.
    const int chosenIndex = names.indexOf(chosen);
    // Silent, because showing the saved port is not a new choice.
    portBox.setSelectedId(chosen.isEmpty() || chosenIndex < 0 ? usualPortId : usualPortId + 1 + chosenIndex,
                          juce::dontSendNotification);
}

void showPreferencesDialog(Pedal& pedal, AuditionPlayer* audition)
{
    auto content = std::make_unique<SettingsComponent>(pedal, audition);
    // The size has to be set before the launch, as the dialog window fits itself to its content.
    content->setSize(535, content->getFittingHeight());

    juce::DialogWindow::LaunchOptions options;
    // Ownership passes to the dialog here, so `content` is null afterwards. The component keeps a
    // reference to `pedal`, which must therefore outlive the dialog.
    options.content.setOwned(content.release());
    options.dialogTitle = TRANS("Preferences ");
    options.dialogBackgroundColour = juce::Colour(0xFF1C2026);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.launchAsync();
}
