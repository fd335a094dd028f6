#include "online/AppVersionList.h"

#include <gtest/gtest.h>

// Inputs the fuzz targets in fuzz/ found to break a reader, kept so the fault stays fixed.

TEST(FuzzFindings, VersionListThatIsNotUtf8GivesNoRecords)
{
    // A list cut and garbled on the way: bytes 0xFF inside a string once made the nesting check
    // walk past the end of the text.
    const char bytes[] = "{\"ap6\"},{\"appName\":\"Other\",\"appVersionWin\":{\"ap\xff\"\xff\xff\xff" "2.";
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(sizeof(bytes) - 1));
    EXPECT_TRUE(parseAppVersionRecords(text).empty());
}

TEST(FuzzFindings, VersionListWithAHugeNumberGivesNoRecords)
{
    // JUCE's JSON parser overflows a signed integer on 19 digits; such a list is refused first.
    EXPECT_TRUE(parseAppVersionRecords(R"({"apps":[{"appName":"Cabvault","build":1234567890123456789}]})").empty());
    EXPECT_FALSE(parseAppVersionRecords(R"({"apps":[{"appName":"Cabvault","build":123456789012345678}]})").empty());
}
