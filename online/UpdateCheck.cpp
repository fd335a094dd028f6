#include "online/UpdateCheck.h"

#include "foundation/AppSettings.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
// The decimal digits at the very end of text, negated if a '-' stands right before them; 0 if
// text does not end in a digit. Read as a double, which a long run of digits saturates to
// infinity rather than overflowing.
double trailingValue(std::string_view text)
{
    auto start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    double value = 0.0;
    for (auto i = start; i < text.size(); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (start < text.size() && start > 0 && text[start - 1] == '-')
        value = -value;
    return value;
}

std::uint64_t toUnsignedSaturated(double sum)
{
    if (!(sum > 0.0)) // also NaN
        return 0;
    if (sum >= 18446744073709551616.0) // 2^64
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(sum);
}
} // namespace

std::uint64_t toVersionNumber(const juce::String& text)
{
    // Digits, '.' and '-' are single bytes in UTF-8, so the bytes can be scanned directly.
    const auto utf8 = text.toStdString();
    std::string_view rest(utf8);
    std::uint64_t result = 0;
    for (int k = 0; !rest.empty(); ++k)
    {
        const auto dot = rest.rfind('.');
        const double value = trailingValue(rest);
        rest = rest.substr(0, dot == std::string_view::npos ? 0 : dot);
        // A zero component adds nothing, also where 100^k is no longer finite.
        if (value != 0.0)
            result = toUnsignedSaturated(std::pow(100.0, k) * value + static_cast<double>(result));
    }
    return result;
}

bool shouldNotifyNewAppVersion(const juce::PropertySet& settings, const AppInfo& record,
                               const juce::String& currentVersion)
{
    if (!settings.getBoolValue(SettingKeys::notifyNewApp, true))
        return false;
    return toVersionNumber(currentVersion) < toVersionNumber(juce::String::fromUTF8(record.appVersionWin.c_str()));
}
