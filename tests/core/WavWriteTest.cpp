#include "audio/WavFiles.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

// Writing WAV files (fitted, level-matched and converted copies): a copy cut short by a full
// disk fails instead of being sent to the pedal, or kept, as if whole.

namespace
{
struct CutCase
{
    int frames;
    std::uint64_t limit;
    int expected; // 0 written whole, 1 refused as cut short
};

// One case per test: the limited child runs the test afresh, up to its one limited write.
class WavWriteCutShort : public ::testing::TestWithParam<CutCase>
{};

// Mono 16-bit files under the stream's 16 KiB buffer and at the pedal's 81,920 bytes, one byte
// short of room and with just enough.
constexpr std::uint64_t header = 104;
const CutCase cutCases[] = {
    { 4000, header + 8000 - 1, 1 },
    { 4000, header + 8000, 0 },
    { 40908, header + 81816 - 1, 1 },
    { 40908, header + 81816, 0 },
};
} // namespace

// Fault: JUCE's writer leaves the short write of its last buffer unsaid.
TEST_P(WavWriteCutShort, FailsAndLeavesNothing)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    const auto c = GetParam();
    const int exit = runWithFileSizeLimit(c.limit, [&] {
        ScopedTempFolder folder;
        const auto file = folder.get().getChildFile("copy.wav");
        juce::AudioBuffer<float> samples(1, c.frames);
        for (int i = 0; i < c.frames; ++i)
            samples.setSample(0, i, 0.5f * std::sin(0.01f * static_cast<float>(i)));
        const auto written = writeWav(file, samples, 48000.0, 16);
        if (written.wasOk())
            return file.getSize() == static_cast<juce::int64>(c.limit) ? 0 : 3;
        return written.getErrorMessage().contains("only part of it reached the disk") && !file.exists() ? 1 : 2;
    });
    EXPECT_EQ(exit, c.expected) << "2: failed for another reason, or left a file; 3: a file of another size";
#endif
}

INSTANTIATE_TEST_SUITE_P(WavWrite, WavWriteCutShort, ::testing::ValuesIn(cutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return std::to_string(info.param.frames) + "FramesLimit"
                                    + std::to_string(info.param.limit);
                         });
