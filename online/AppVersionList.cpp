#include "online/AppVersionList.h"

#include <limits>

namespace
{
// JUCE's JSON parser recurses once per nesting level, its integer literals overflow past 18
// digits and its exponents past 9, and it reads on after a minus sign whatever follows, even the
// end of the text. A list needs three levels and small numbers, so a text that goes beyond any of
// these is refused before parsing instead of risking the worker thread's stack, undefined
// arithmetic or a read past the end.
constexpr int maxJsonNesting = 32;
constexpr int maxJsonDigits = 18;
constexpr int maxJsonExponentDigits = 4; // a double's exponent never needs more

bool isUnsafeForJsonParser(const juce::String& text)
{
    using juce::CharacterFunctions;
    int depth = 0;
    int digits = 0;
    bool inExponent = false;
    bool inString = false;
    bool escaped = false;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); previous = *p, ++p)
    {
        const auto c = *p;
        if (!inString)
        {
            if ((c == 'e' || c == 'E') && (CharacterFunctions::isDigit(previous) || previous == '.'))
                inExponent = true;
            else if (!CharacterFunctions::isDigit(c)
                     && !((c == '+' || c == '-') && (previous == 'e' || previous == 'E')))
                inExponent = false;
        }
        if (!inString && c == '-' && previous != 'e' && previous != 'E'
            && !CharacterFunctions::isDigit(*(p + 1).findEndOfWhitespace()))
            return true;
        digits = !inString && CharacterFunctions::isDigit(c) ? digits + 1 : 0;
        if (digits > (inExponent ? maxJsonExponentDigits : maxJsonDigits))
            return true;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxJsonNesting)
                return true;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

std::string textOf(const juce::var& element, const char* property)
{
    return element.getProperty(property, {}).toString().toStdString();
}
} // namespace

std::vector<AppInfo> parseAppVersionRecords(const juce::String& text)
{
    std::vector<AppInfo> apps;
    // Bytes that are not UTF-8 would send the character walks below past the end of the text.
    if (!juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), std::numeric_limits<int>::max())
        || isUnsafeForJsonParser(text))
        return apps;

    const auto json = juce::JSON::parse(text);
    if (!json.isObject())
        return apps;
    const auto* list = json.getProperty("apps", {}).getArray();
    if (list == nullptr)
        return apps;

    apps.reserve(static_cast<size_t>(list->size()));
    for (const auto& element : *list)
        apps.push_back(
            { textOf(element, "appName"), textOf(element, "appVersionWin"), textOf(element, "appVersionMac") });
    return apps;
}

AppInfo selectAppRecord(const std::vector<AppInfo>& apps)
{
    const auto named =
        std::find_if(apps.begin(), apps.end(), [](const AppInfo& app) { return app.appName == "Pedalforge"; });
    if (named != apps.end())
        return *named;
    return apps.empty() ? AppInfo {} : apps.front();
}
