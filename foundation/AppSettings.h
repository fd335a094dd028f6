#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

// Process-wide settings and installation helpers, shared by every part of the program.

namespace SettingKeys
{
inline constexpr const char* settingLanguage = "settingLanguage"; // the user's choice, used at the next start
inline constexpr const char* language = "language";               // the language of this run
inline constexpr const char* notifyNewApp = "notifyNewApp";       // show the new-version notice
inline constexpr const char* webSiteUrl = "webSiteUrl";           // root probed for reachability; empty: offline
inline constexpr const char* updateServerUrl = "updateServerUrl"; // root of the update server; empty: offline
inline constexpr const char* checkIRsBeforeLoad =
    "checkIRsBeforeLoad"; // skip non-WAV files, offer to fit long ones (default on)
inline constexpr const char* askBeforeReplacing =
    "askBeforeReplacing"; // name the slots a load replaces and ask first (default on)
inline constexpr const char* matchLevels =
    "matchLevels"; // loads bring every IR to one loudness in the pedal (default off)
inline constexpr const char* midiPortName =
    "midiPortName"; // the pedal's port when none has the usual name; empty: none
inline constexpr const char* libraryWidth = "libraryWidth"; // of the IR page's library, set by its divider (px)
inline constexpr const char* listenOutput = "listenOutput"; // the audio output Listen plays on; empty: the system's
inline constexpr const char* listenClip = "listenClip"; // the WAV file Listen plays IRs with; empty: the built-in one
} // namespace SettingKeys

inline constexpr const char* applicationName = "Cabvault for VT-60CX+";

// The one settings store of the process; created on first use.
juce::ApplicationProperties& getAppProperties();

// The settings file options of this program (3000 ms delayed write, XML, per user).
juce::PropertiesFile::Options makeSettingsOptions();

// The folder holding the installed resources: the folder of the executable's real file, found
// through any links to it (the bundle's Resources folder on macOS), or the working directory when
// that cannot be found.
std::string getInstallFolder();

// The folder of `executable`'s real file, links resolved; the working directory when it has none.
std::string installFolderOf(const juce::File& executable);

// `base` with `part` appended, a separator before it unless the text so far is non-empty and
// already ends in one (an empty base therefore gives a leading separator).
std::string joinPath(std::string base, const std::string& part);

template <typename... Parts>
std::string joinPath(std::string base, const std::string& part, const Parts&... rest)
{
    return joinPath(joinPath(std::move(base), part), rest...);
}
