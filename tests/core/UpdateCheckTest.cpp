#include "online/UpdateCheck.h"
#include "online/AppVersionList.h"
#include "online/ServerOptions.h"

#include "foundation/AppSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr auto maxNumber = std::numeric_limits<std::uint64_t>::max();
}

TEST(UpdateCheck, VersionTextsBecomeNumbers)
{
    const struct
    {
        const char* text;
        std::uint64_t expected;
    } cases[] = {
        { "1.0.0.16", 1000016 },
        { "1.0.1", 10001 },
        { "1.1", 101 },
        { "2", 2 },
        { "", 0 },
        { "1.0.0.b", 1000000 },   // last component is not a number
        { "1.100", 200 },         // a component of 100 carries over...
        { "2.0", 200 },           // ...so this compares equal
        { "1.0.0.16a", 1000000 }, // does not end in a digit
        { "v7", 7 },              // the trailing digits count
        { "1..2", 10002 },        // an empty component counts 0
        { ".5", 5 },
        { "2.-5", 200 }, // a negative partial sum counts as 0
        { "2.-5.7", 20000 },
        { "1.-1.150", 10050 }, // subtracted while the sum so far stays positive
        { "-1", 0 },
        { "-99999999999999999999999999", 0 },     // far below zero
        { "99999999999999999999999", maxNumber }, // more digits than any integer holds
        { "18446744073709551615", maxNumber },
        { "4294967296", 4294967296ull }, // beyond 32 bits is kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(toVersionNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(UpdateCheck, ManyComponentsStayDefined)
{
    std::string ones("1"), zeros("0");
    for (int i = 0; i < 400; ++i)
    {
        ones += ".1";  // weights reach 100^400, far beyond a double
        zeros += ".0"; // a zero component never multiplies an infinite weight
    }
    const std::string digits(5000, '9');
    const std::string powerOfTen = "1" + std::string(5000, '0');
    EXPECT_EQ(toVersionNumber(ones), maxNumber);
    EXPECT_EQ(toVersionNumber(zeros), 0u);
    EXPECT_EQ(toVersionNumber(digits), maxNumber);
    EXPECT_EQ(toVersionNumber(powerOfTen), maxNumber);
    EXPECT_EQ(toVersionNumber("-" + digits), 0u);
    EXPECT_EQ(toVersionNumber("1.-" + digits), 100u);
    EXPECT_EQ(toVersionNumber("-" + digits + ".5"), 0u);
}

TEST(UpdateCheck, NoticeOnlyForAHigherWindowsVersionWhenSwitchedOn)
{
    const struct
    {
        const char* listed;
        bool switchedOn;
        bool expected;
    } cases[] = {
        { "1.0.0.17", true, true },   { "1.0.0.16", true, false },
        { "1.0.0.9", true, false },   { "1.1", true, false }, // 101 is below 1000016
        { "2.0.0.0", true, true },    { "", true, false },    // no Windows version: never newer
        { "1.0.0.17", false, false },
    };
    for (const auto& c : cases)
    {
        juce::PropertySet settings;
        settings.setValue(SettingKeys::notifyNewApp, c.switchedOn);
        const AppInfo record { "Pedalforge", c.listed, "9.9.9.9" };
        EXPECT_EQ(shouldNotifyNewAppVersion(settings, record, "1.0.0.16"), c.expected)
            << c.listed << " on=" << c.switchedOn;
    }

    juce::PropertySet unset; // the switch defaults to on
    EXPECT_TRUE(shouldNotifyNewAppVersion(unset, { "Pedalforge", "1.0.0.17", "" }, "1.0.0.16"));
}

TEST(AppVersionList, RecordsAreReadFromTheAppsArray)
{
    const auto apps = parseAppVersionRecords(R"({"other": 1, "apps": [
        {"appName": "First", "appVersionWin": "1.0.0.1", "appVersionMac": "1.0.0.2"},
        {"appName": "Numbers", "appVersionWin": 3, "extra": true},
        {"appName": "Pedalforge", "appVersionWin": "1.0.0.17", "appVersionMac": "1.0.0.18"}]})");
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0], (AppInfo { "First", "1.0.0.1", "1.0.0.2" }));
    EXPECT_EQ(apps[1], (AppInfo { "Numbers", "3", "" })); // a number as its text, a missing member empty
    EXPECT_EQ(selectAppRecord(apps), apps[2]);

    const std::vector<AppInfo> withoutThisProgram(apps.begin(), apps.begin() + 2);
    EXPECT_EQ(selectAppRecord(withoutThisProgram), apps[0]);
    EXPECT_EQ(selectAppRecord({}), AppInfo {});
}

TEST(AppVersionList, TextThatIsNoListGivesNoRecords)
{
    const juce::String deep(std::string(200000, '['));
    std::string deepInApps = R"({"apps": [{"appName": )";
    for (int i = 0; i < 100000; ++i)
        deepInApps += "{\"a\":";

    for (const auto& text :
         { juce::String(), juce::String("<html>Not here</html>"), juce::String("{\"apps\": 5}"), juce::String("[1, 2]"),
           juce::String("{\"apps\": [1, 2"), deep, juce::String(deepInApps) })
        EXPECT_TRUE(parseAppVersionRecords(text).empty()) << text.substring(0, 40);

    // Brackets inside strings are text, not nesting.
    std::string bracketsInText = R"({"apps": [{"appName": ")";
    for (int i = 0; i < 1000; ++i)
        bracketsInText += "[{";
    bracketsInText += R"(\"", "appVersionWin": "1"}]})";
    ASSERT_EQ(parseAppVersionRecords(bracketsInText).size(), 1u);
}

TEST(ServerOptions, OnlySecureOrLoopbackRootsAreAccepted)
{
    const struct
    {
        const char* root;
        bool accepted;
    } cases[] = {
        { "https://updates.example.com", true },
        { "https://updates.example.com:8443/", true },
        { "http://updates.example.com", false }, // plain HTTP off the machine
        { "http://127.0.0.1:8080", true },
        { "http://localhost", true },
        { "http://127.0.0.1.example.com", false },
        { "https://user@updates.example.com", false },
        { "http://127.0.0.1@updates.example.com", false },
        { "file:///tmp/lists", true },
        { "ftp://updates.example.com", false },
        { "updates.example.com", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptedServerRoot(c.root), c.accepted) << c.root;

    juce::PropertySet settings;
    settings.setValue(SettingKeys::webSiteUrl, "http://www.example.com");
    settings.setValue(SettingKeys::updateServerUrl, " https://updates.example.com ");
    const auto options = readServerOptions(settings);
    EXPECT_EQ(options.webSiteUrl, ""); // refused: the program stays offline for it
    EXPECT_EQ(options.updateServerUrl, "https://updates.example.com");
    EXPECT_EQ(options.probeTimeoutMs, 7000);
    EXPECT_EQ(options.monitorInterval, std::chrono::seconds(10));

    EXPECT_EQ(readServerOptions(juce::PropertySet()).webSiteUrl, ""); // nothing built in
}
