#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

// The interface language of a run. The user's choice (`settingLanguage`) takes effect at the next
// start; without a choice, an installation holding "licence_jp.rtf" starts in Japanese.

inline constexpr const char* noLanguageChosen = "<nonexist>";

// "ja" when `installFolder` holds the file "licence_jp.rtf", else "en".
std::string defaultLanguageFor(const std::string& installFolder);

// defaultLanguageFor the installation folder of this program.
std::string getDefaultLanguage();

// Reads `settingLanguage` (falling back to defaultLanguageFor), writes the result to `language`
// and returns it. Any chosen value is kept as it is, even one this program has no texts for.
std::string settleLanguage(juce::PropertySet& settings, const std::string& installFolder);

// Makes "Localization/strings.trans" of the installation the current translation when the
// language is "ja" and that file exists; otherwise clears the translation, so the built-in
// English texts show. Returns true when a translation was loaded.
bool applyTranslation(const std::string& language, const std::string& installFolder);

// The language in force for this run: the `language` setting that settleLanguage wrote at the
// start; "en", the language of the built-in texts, before that or without open settings.
std::string interfaceLanguage();
