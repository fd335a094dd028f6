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
