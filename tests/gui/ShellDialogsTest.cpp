/*
 * Checks the Preferences and About contents against temporary settings, and the Japanese
 * translation against the program's own sources. The Preferences tests store settings first, build
 * the component, operate its buttons or port box, and then read the result from the settings, the
 * MIDI manager or the number of modal components. Button clicks and the closing of dialogs are
 * finished by the message loop, so messages are pumped before a result is read. The About test
 * supplies the language through a connection listener. The last test collects literals from the
 * source files and looks each one up in the translation file.
 */
#include "ShellTestSupport.h"

#include "app/AboutComponent.h"
#include "app/SettingsComponent.h"
#include "foundation/AppSettings.h"
#include "foundation/DiagnosticLog.h"
#include "online/ServerConnection.h"
#include "ui/AppLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Answers the server connection's language question as the main content does.
struct LanguageAnswer : ConnectionListener
{
    // The member is initialised before the body registers the object, so the answer is ready as
    // soon as the connection can ask. The parameter hides the member inside the initialiser, which
    // is why the move takes the argument.
    explicit LanguageAnswer(std::string code) : code(std::move(code)) { getServerConnection().addListener(this); }
    // The connection is reached through a global accessor and outlives this object; without the
    // removal it would go on calling a destroyed listener.
    ~LanguageAnswer() override { getServerConnection().removeListener(this); }
    void queryLanguage(std::string& asked) override { asked = code; }
    std::string code;
};

// triggerClick only posts a message, so the button's handler has not run until the messages are
// pumped.
void clickAndDeliver(juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

// Cancelling ends the modal states, but their callbacks are delivered later through the message
// loop; pumping here lets the next count start clean.
void closeAllDialogs()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();
}
} // namespace

TEST(ShellPreferences, ShowsTheSettingsAsStored)
{
    struct Case
    {
        const char* settingLanguage; // nullptr: absent
        const char* language;        // nullptr: absent
        bool japaneseChosen;
    };
    // The settingLanguage value decides whenever it is present, and language counts only in its
    // absence. So "en" with "ja" gives English, and the unknown "xx" also gives English instead of
    // falling back to "ja". With neither key the choice is English.
    const Case cases[] = {
        { nullptr, nullptr, false }, { nullptr, "ja", true }, { nullptr, "en", false },
        { "ja", "en", true },        { "en", "ja", false },   { "xx", "ja", false },
    };
    for (const auto& c : cases)
    {
        // Made anew for each case, so that a key stored by one case cannot stand in for an absent
        // key in the next. It must be filled before the component below is built.
        TemporarySettings settings;
        if (c.settingLanguage != nullptr)
            settings.get().setValue(SettingKeys::settingLanguage, c.settingLanguage);
        if (c.language != nullptr)
            settings.get().setValue(SettingKeys::language, c.language);

        UnpluggedPedal unplugged;
        SettingsComponent preferences(unplugged.pedal);
        EXPECT_EQ(preferences.getJapaneseButton().getToggleState(), c.japaneseChosen)
            << (c.settingLanguage ? c.settingLanguage : "-") << " / " << (c.language ? c.language : "-");
        // Together with the check above, this shows that exactly one of the two languages is
        // chosen.
        EXPECT_NE(preferences.getEnglishButton().getToggleState(), c.japaneseChosen);
        EXPECT_TRUE(preferences.getNotifyBox().getToggleState()) << "the notice is on by default";
        EXPECT_FALSE(preferences.getMatchLevelsBox().getToggleState()) << "level matching is off by default";
    }
}

TEST(ShellPreferences, LaysOutItsTextsInEnglish)
{
    TemporarySettings settings;
    UnpluggedPedal unplugged;
    SettingsComponent preferences(unplugged.pedal);
    // The bounds checked below are pixel positions for this size; a change of the layout has to
    // change them too.
    preferences.setSize(535, 385);
    EXPECT_EQ(preferences.getOptionsHeading().getText(), "OPTIONS");
    EXPECT_EQ(preferences.getNotifyText().getText(),
              "Notify me when a new version of KORO Cabvault for VT-60CX+ is available");
    EXPECT_EQ(preferences.getLanguageHeading().getText(), "LANGUAGE");
    EXPECT_EQ(preferences.getEnglishButton().getButtonText(), "English");
    EXPECT_EQ(preferences.getJapaneseButton().getButtonText(), "Japanese");
    EXPECT_EQ(preferences.getNotifyBox().getBounds(), juce::Rectangle<int>(68, 71, 18, 18));
    EXPECT_EQ(preferences.getJapaneseButton().getBounds(), juce::Rectangle<int>(198, 250, 160, 22));
}

TEST(ShellPreferences, SavesEachChoiceAtOnceAndAnnouncesTheRestart)
{
    TemporarySettings settings;
    settings.get().setValue(SettingKeys::language, "en");
    UnpluggedPedal unplugged;
    SettingsComponent preferences(unplugged.pedal);

    clickAndDeliver(preferences.getNotifyBox());
    EXPECT_FALSE(preferences.getNotifyBox().getToggleState());
    // A stored false and a missing key must be told apart, since the notice is on by default. For
    // the same reason the next line passes true as the default: a missing key would then fail the
    // check.
    EXPECT_TRUE(settings.get().containsKey(SettingKeys::notifyNewApp));
    EXPECT_FALSE(settings.get().getBoolValue(SettingKeys::notifyNewApp, true));

    clickAndDeliver(preferences.getMatchLevelsBox());
    EXPECT_TRUE(settings.get().getBoolValue(SettingKeys::matchLevels, false));

    clickAndDeliver(preferences.getJapaneseButton());
    EXPECT_EQ(settings.get().getValue(SettingKeys::settingLanguage), "ja");
    EXPECT_FALSE(preferences.getEnglishButton().getToggleState());
    EXPECT_EQ(countModalComponents(), 1) << "one notice, none for English turning off";
    // Closed before the next click, or the following count would be 2 instead of 1.
    closeAllDialogs();

    // The chosen button again: the same value again, and the notice again.
    clickAndDeliver(preferences.getJapaneseButton());
    EXPECT_EQ(settings.get().getValue(SettingKeys::settingLanguage), "ja");
    EXPECT_EQ(countModalComponents(), 1);
    closeAllDialogs();

    clickAndDeliver(preferences.getEnglishButton());
    EXPECT_EQ(settings.get().getValue(SettingKeys::settingLanguage), "en");
    closeAllDialogs();
    EXPECT_EQ(countModalComponents(), 0);
}

TEST(ShellPreferences, ThePedalPortIsChosenAndUsedAtOnce)
{
    // A port chosen earlier that is not plugged in now stays shown as the choice.
    TemporarySettings settings;
    settings.get().setValue(SettingKeys::midiPortName, "VT-60CX+ MIDI 1");
    UnpluggedPedal unplugged;
    SettingsComponent preferences(unplugged.pedal);
    auto& box = preferences.getPortBox();
    EXPECT_EQ(box.getText(), "VT-60CX+ MIDI 1");
    EXPECT_EQ(box.getItemText(0), "Usual name (KORO VT Plus Series)");

    auto& midi = unplugged.pedal.getMidiManager();
    // The synchronous notification runs the box's change handler before this call returns, so the
    // setting and the port names can be read without pumping messages.
    box.setSelectedItemIndex(0, juce::sendNotificationSync);
    // The default "unset" would come back if the key were missing, so this also shows that a value
    // was written.
    EXPECT_EQ(settings.get().getValue(SettingKeys::midiPortName, "unset"), "");
    EXPECT_EQ(midi.getPortNames(), juce::StringArray("KORO VT Plus Series"));

    // The remembered port is still offered after the usual name was chosen. It is found from the
    // end of the list, so the entries in between do not matter.
    box.setSelectedItemIndex(box.getNumItems() - 1, juce::sendNotificationSync);
    EXPECT_EQ(settings.get().getValue(SettingKeys::midiPortName), "VT-60CX+ MIDI 1");
    EXPECT_EQ(midi.getPortNames(), juce::StringArray("KORO VT Plus Series", "VT-60CX+ MIDI 1"))
        << "the usual name first, the chosen port when none has it";
}

TEST(ShellPreferences, DialogOpensModalAndClosesWithTheOthers)
{
    TemporarySettings settings;
    UnpluggedPedal unplugged;
    showPreferencesDialog(unplugged.pedal);
    pumpMessages();
    ASSERT_EQ(countModalComponents(), 1);
    // Index 0 is the topmost modal component. The assertion after it stops the test before a null
    // pointer is used.
    auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(dialog, nullptr);
    // The trailing space belongs to the name, so a search by exact name must include it.
    EXPECT_EQ(dialog->getName(), "Preferences ");
    EXPECT_NE(dynamic_cast<SettingsComponent*>(dialog->getContentComponent()), nullptr);
    EXPECT_EQ(dialog->getContentComponent()->getBounds().getWidth(), 535);
    saveScreenshot(*dialog, "shell-preferences.png");
    closeAllDialogs();
    EXPECT_EQ(countModalComponents(), 0);
}

TEST(ShellVersion, ShowsTheVersionsUntranslatedAndPlacedByLanguage)
{
    TemporarySettings settings;
    {
        AboutComponent about("1.0.0.16", "");
        EXPECT_EQ(about.getVersionLabel().getText(), "Application Version: 1.0.0.16");
        EXPECT_EQ(about.getModelLabel().getText(), "Device Model: VT-60CX+");
        EXPECT_EQ(about.getFirmwareLabel().getText(), "Firmware Version: ") << "no pedal: nothing after the colon";
        EXPECT_EQ(about.getWidth(), 480);
        EXPECT_EQ(about.getHeight(), 270);
        EXPECT_TRUE(about.getLogLabel().getText().endsWith(getDiagnosticLogFile().getFullPathName()))
            << "the log is named where a user can find it";
    }

    struct Case
    {
        std::string language;
        // The left edges of the three version labels and of the notice. Japanese moves all four 30
        // pixels to the left: 160 becomes 130 and 70 becomes 40.
        int x, noticeX;
    };
    for (const auto& c : { Case { "en", 160, 70 }, Case { "ja", 130, 40 } })
    {
        // Registered before the component is built and kept through resized(), so the language is
        // answered whichever of them asks. It is removed at the end of the pass, before the next
        // case registers its own answer.
        LanguageAnswer answer(c.language);
        AboutComponent about("1.0.0.16", "2.1.0");
        about.resized();
        EXPECT_EQ(about.getFirmwareLabel().getText(), "Firmware Version: 2.1.0");
        EXPECT_EQ(about.getVersionLabel().getBounds(), juce::Rectangle<int>(c.x, 90, 200, 16)) << c.language;
        EXPECT_EQ(about.getModelLabel().getBounds(), juce::Rectangle<int>(c.x, 110, 200, 16)) << c.language;
        EXPECT_EQ(about.getFirmwareLabel().getBounds(), juce::Rectangle<int>(c.x, 130, 200, 16)) << c.language;
        EXPECT_EQ(about.getNoticeLabel().getBounds(), juce::Rectangle<int>(c.noticeX, 238, 400, 16)) << c.language;
    }
}

namespace
{
// The text of the C string literals (adjacent ones joined) that start at `pos`; empty if none.
juce::String readLiterals(const juce::String& source, int pos)
{
    juce::String text;
    // Each pass takes one literal and joins it to the text, so "Saving " followed on the next line
    // by "the %1" gives "Saving the %1". The first character that is neither white space nor a
    // quote ends the text; a call on a variable therefore yields an empty string, which the caller
    // drops.
    for (;;)
    {
        while (pos < source.length() && juce::CharacterFunctions::isWhitespace(source[pos]))
            ++pos;
        if (pos >= source.length() || source[pos] != '"')
            return text;
        for (++pos; pos < source.length() && source[pos] != '"'; ++pos)
        {
            // An escaped n becomes a line break and any other escaped character stands for itself,
            // as a quote or a backslash does. Taking both characters here also keeps an escaped
            // quote from ending the literal.
            if (source[pos] == '\\' && pos + 1 < source.length())
            {
                const auto escaped = source[++pos];
                text << (escaped == 'n' ? juce::String("\n") : juce::String::charToString(escaped));
                continue;
            }
            text << juce::String::charToString(source[pos]);
        }
        // Steps over the closing quote. If the source ended inside the literal, the position is
        // now past the end and the bounds check above returns what was read.
        ++pos;
    }
}

// Every text the program's sources hand to TRANS or translate as a literal.
juce::StringArray collectTranslatableTexts()
{
    juce::StringArray texts;
    const juce::File root(CABVAULT_SOURCE_DIR);
    // Subfolders are searched too, but a new top-level source folder must be added to this list
    // before its texts are checked.
    for (const auto* folder : { "app", "ui", "ir", "online", "audio", "device", "simulator", "tools" })
        for (const auto& file : root.getChildFile(folder).findChildFiles(juce::File::findFiles, true, "*.cpp;*.h"))
        {
            const auto source = file.loadFileAsString();
            // Plain text search, so qualified calls such as juce::translate( are found as well.
            for (const auto* call : { "TRANS(", "translate(" })
                for (int at = source.indexOf(call); at >= 0; at = source.indexOf(at + 1, call))
                    if (const auto text = readLiterals(source, at + juce::String(call).length()); text.isNotEmpty())
                        texts.addIfNotAlreadyThere(text);
        }
    return texts;
}
} // namespace

TEST(ShellTexts, TranslationCoversEveryShownTextAndReachesTheDialogs)
{
    // The false makes the keys case-sensitive, so a text that differs from its key in case alone
    // counts as untranslated.
    const juce::LocalisedStrings japanese(getTranslationFile(), false);
    EXPECT_EQ(japanese.getLanguageName(), "Japanese");
    EXPECT_TRUE(japanese.getCountryCodes().contains("jp"));

    // Collected from the sources, so a new text without its Japanese line fails here.
    const auto shownTexts = collectTranslatableTexts();
    // With an empty list the loop below would check nothing and pass.
    EXPECT_GT(shownTexts.size(), 50) << "the sources were not found or not read";
    // Samples that must be among the collected texts; the third contains escaped quotes and so
    // depends on the escape handling in readLiterals.
    for (const auto* required :
         { "Invalid IR data.", "Are you sure you want to delete", "Saving the %1 to \"%2\" failed: %3" })
        EXPECT_TRUE(shownTexts.contains(required)) << "not collected: " << required;
    for (const auto& text : shownTexts)
    {
        // The key is looked up separately because translate returns the original text when it has
        // no mapping, so the check for a non-empty result would pass without a translation.
        EXPECT_TRUE(japanese.getMappings().containsKey(text)) << "no translation for \"" << text << "\"";
        EXPECT_TRUE(japanese.translate(text).isNotEmpty()) << text;
    }

    TemporarySettings settings;
    settings.get().setValue(SettingKeys::language, "ja"); // the face with Japanese glyphs
    ScopedJapaneseTexts texts;
    UnpluggedPedal unplugged;
    SettingsComponent preferences(unplugged.pedal);
    preferences.setSize(535, 385);
    EXPECT_EQ(preferences.getOptionsHeading().getText(),
              juce::String(juce::CharPointer_UTF8("\xe3\x82\xaa\xe3\x83\x97\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\xb3")));
    // Given as UTF-8 bytes and wrapped in CharPointer_UTF8, because a plain char literal passed to
    // juce::String is expected to be ASCII.
    EXPECT_EQ(preferences.getLanguageHeading().getText(),
              juce::String(juce::CharPointer_UTF8("\xe8\xa8\x80\xe8\xaa\x9e")));
    EXPECT_EQ(preferences.getEnglishButton().getButtonText(), "English") << "the own name of the language stays";
    EXPECT_EQ(preferences.getJapaneseButton().getButtonText(),
              juce::String(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")));
    // As in a Japanese run: the program's look and feel, and default faces resolved afresh.
    juce::Typeface::clearTypefaceCache();
    juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
    saveScreenshot(preferences, "shell-preferences-ja.png");
    // The default look and feel and the typeface cache are shared by the whole process. Both are
    // reset so that later tests in it do not draw with this look or with faces resolved under it.
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}
