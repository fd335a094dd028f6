/*
 * Turns the stored settings into server roots, letting through only those that
 * isAcceptedServerRoot() accepts. The timeouts, limits and data folder keep their defaults.
 */
#include "online/ServerOptions.h"

#include "foundation/AppSettings.h"
#include "foundation/DiagnosticLog.h"

juce::File ServerOptions::defaultDataFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("FL-D426");
}

bool isAcceptedServerRoot(const juce::String& text)
{
    const juce::URL url(text.trim());
    const auto scheme = url.getScheme();
    // Decided before the host test, because a file URL normally has no host and would fail it.
    if (scheme == "file")
        return url.isLocalFile();

    const auto host = url.getDomain();
    // Credentials or spaces in the host part hide the real host; such a root is refused.
    if (host.isEmpty() || host.containsAnyOf("@ \t\\"))
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

ServerOptions readServerOptions(const juce::PropertySet& settings)
{
    const auto read = [&](const char* key) {
        const auto value = settings.getValue(key).trim();
        // An empty value passes without a log entry, since it simply means no server. A refused
        // one is logged and also becomes empty, so callers see no difference.
        if (value.isEmpty() || isAcceptedServerRoot(value))
            return value;
        diagnosticLog("Server setting %s refused: %s", key, value.toRawUTF8());
        return juce::String();
    };

    ServerOptions options;
    options.webSiteUrl = read(SettingKeys::webSiteUrl);
    options.updateServerUrl = read(SettingKeys::updateServerUrl);
    return options;
}
