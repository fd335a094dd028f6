/*
 * Chooses where on disk a file pushed by the pedal may land. The received name is first reduced to
 * a restricted character set. The ending of that cleaned name then selects the subfolder, and the
 * finished path is checked against the root before it is returned.
 */
#include "device/model/PushedFileName.h"

#include "foundation/AppSettings.h"

juce::File defaultPushedFilesFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(applicationName)
        .getChildFile("PedalFiles");
}

namespace
{
std::string plainFileName(const std::string& pedalName)
{
    std::string name;
    for (const char c : pedalName)
    {
        if (c == '\0')
            break;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
                           || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    // Dots are dropped after the replacement, so "../a.svg" becomes ".._a.svg" and then "_a.svg".
    const auto firstKept = name.find_first_not_of('.');
    return firstKept == std::string::npos ? std::string() : name.substr(firstKept);
}
} // namespace

std::optional<juce::File> pushedFileDestination(const juce::File& folder, const std::string& pedalName)
{
    const juce::String name(plainFileName(pedalName));
    if (name.isEmpty())
        return std::nullopt;

    auto target = folder;
    // The endings are case-sensitive: "a.kd2" stays in the folder itself.
    if (name.endsWith(".KD2"))
        target = folder.getChildFile("FL");
    else if (name.endsWith(".svg"))
        target = folder.getChildFile("EffectIcons");
    const auto file = target.getChildFile(name);
    if (!file.isAChildOf(folder))
        return std::nullopt;
    return file;
}
