#include "foundation/DiagnosticLog.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

namespace
{
// Points the process's log at a file of the test's own and back again.
class LogInFolder
{
public:
    explicit LogInFolder(juce::int64 maxBytes) : previous(getDiagnosticLogFile())
    {
        setDiagnosticLogFile(file(), maxBytes);
    }
    ~LogInFolder() { setDiagnosticLogFile(previous, 1024 * 1024); }

    juce::File file() const { return temp.get().getChildFile("logs/Cabvault.log"); }
    juce::File older() const { return temp.get().getChildFile("logs/Cabvault.log.1"); }

private:
    ScopedTempFolder temp;
    const juce::File previous;
};

juce::StringArray linesOf(const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST(DiagnosticLog, WritesStampedLinesAndRotatesAtItsLimit)
{
    LogInFolder log(400);
    diagnosticLog("Loading slot %d failed: %s", 61, "the pedal answered Error: CRC (-100)");
    const auto first = linesOf(log.file());
    ASSERT_EQ(first.size(), 1) << "the folder is made and the line written";
    EXPECT_TRUE(first[0].endsWith("Loading slot 61 failed: the pedal answered Error: CRC (-100)")) << first[0];
    EXPECT_TRUE(std::regex_search(first[0].toStdString(), std::regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} )")))
        << first[0];

    for (int i = 0; i < 40; ++i)
        diagnosticLog("line %02d", i);
    EXPECT_LE(log.file().getSize(), 400);
    EXPECT_LE(log.older().getSize(), 400);
    EXPECT_TRUE(linesOf(log.file()).strings.getLast().endsWith("line 39")) << "the newest line is in the file";
    EXPECT_TRUE(linesOf(log.older()).size() > 0) << "the full file was kept as the older one";
    EXPECT_FALSE(log.file().getSiblingFile("Cabvault.log.2").exists()) << "never more than two files";
}

TEST(DiagnosticLog, LinesFromManyThreadsStayWhole)
{
    LogInFolder log(1024 * 1024);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                diagnosticLog("thread %d line %d of a message long enough to be cut if writes interleaved", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = linesOf(log.file());
    ASSERT_EQ(lines.size(), 200);
    for (const auto& line : lines)
        EXPECT_TRUE(line.endsWith("of a message long enough to be cut if writes interleaved")) << line;
}
