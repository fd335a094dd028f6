#include "online/AppVersionList.h"

#include <gtest/gtest.h>

// Inputs the fuzz targets in fuzz/ found to break a reader, kept so the fault stays fixed.

TEST(FuzzFindings, VersionListThatIsNotUtf8GivesNoRecords)
{
    // A list cut and garbled on the way: bytes 0xFF inside a string once made the nesting check
    // walk past the end of the text.
    const char bytes[] = "{\"ap6\"},{\"appName\":\"Other\",\"appVersionWin\":{\"ap\xff\"\xff\xff\xff"
                         "2.";
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(sizeof(bytes) - 1));
    EXPECT_TRUE(parseAppVersionRecords(text).empty());
}

TEST(FuzzFindings, VersionListWithAHugeNumberGivesNoRecords)
{
    // JUCE's JSON parser overflows a signed integer on 19 digits and on an exponent of 10 digits,
    // and reads past the end of the text after a minus sign with no digit; such a list is refused
    // first. Numbers a list may hold still parse.
    const std::pair<const char*, bool> cases[] = {
        { "1234567890123456789", true },
        { "123456789012345678", false },
        { "8e-9999987970", true },
        { "8E+12345", true },
        { "1.5e-300", false },
        { "2.E12", false },
        { "-", true },
        { "-x", true },
        { "-5", false },
        { "-2.5e-3", false },
    };
    for (const auto& [number, refused] : cases)
    {
        SCOPED_TRACE(number);
        const auto text = juce::String(R"({"apps":[{"appName":"Cabvault","build":)") + number + "}]}";
        EXPECT_EQ(parseAppVersionRecords(text).empty(), refused);
    }
}
