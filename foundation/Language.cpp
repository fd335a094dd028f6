/*
 * Decides the language of the interface, records it in the settings and loads the matching
 * translation. settleLanguage writes the key that interfaceLanguage reads, so it has to run first,
 * on the same settings, for the answer to be right.
 */
#include "foundation/Language.h"

#include "foundation/AppSettings.h"

namespace
{
// The installation paths are absolute; resolving against the working directory keeps a
// relative folder usable too.
juce::File fileAt(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
}
} // namespace

std::string defaultLanguageFor(const std::string& installFolder)
{
    const auto path = joinPath(installFolder, "licence_jp.rtf");
    // The licence file in the install folder is the only sign looked at: present gives "ja",
    // absent gives "en".
    return !path.empty() && fileAt(path).existsAsFile() ? "ja" : "en";
}

std::string getDefaultLanguage()
{
    return defaultLanguageFor(getInstallFolder());
}

std::string settleLanguage(juce::PropertySet& settings, const std::string& installFolder)
{
    const auto chosen = settings.getValue(SettingKeys::settingLanguage, noLanguageChosen).toStdString();
    const auto language = chosen == noLanguageChosen ? defaultLanguageFor(installFolder) : chosen;
    // Stored under a key of its own, so a default worked out here is not mistaken for the user's
    // choice at the next start.
    settings.setValue(SettingKeys::language, juce::String(language));
    return language;
}

bool applyTranslation(const std::string& language, const std::string& installFolder)
{
    if (language == "ja")
    {
        const auto path = joinPath(installFolder, "Localization", "strings.trans");
        const auto file = fileAt(path);
        if (!path.empty() && file.existsAsFile())
        {
            // JUCE takes ownership of the mapping and deletes it when another is set.
            juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(file, false));
            return true;
        }
        // No translation file: no mapping is set and the texts stay English.
        return false;
    }
    // Drops a mapping set earlier, so the texts return to those in the code. For these languages
    // false means that no translation is in use, not that something failed.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    return false;
}

std::string interfaceLanguage()
{
    const auto* settings = getAppProperties().getUserSettings();
    return settings == nullptr ? "en" : settings->getValue(SettingKeys::language, "en").toStdString();
}
