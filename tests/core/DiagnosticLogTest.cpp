#include "foundation/DiagnosticLog.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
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

namespace
{
// Runs `programs` logging programs at once, each `lines` numbered lines tagged "p<n>", while
// `meanwhile` is called over and over; returns once all have ended.
void logFromProgramsAtOnce(
    const juce::File& log, juce::int64 maxBytes, int programs, int lines,
    const std::function<void()>& meanwhile = [] {})
{
    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    for (int p = 0; p < programs; ++p)
    {
        children.push_back(std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE(children.back()->start(juce::StringArray { CABVAULT_DIAGNOSTIC_LOG_CHILD, log.getFullPathName(),
                                                               juce::String(maxBytes), "p" + juce::String(p),
                                                               juce::String(lines) },
                                           0));
    }
    const auto anyRunning = [&] {
        return std::any_of(children.begin(), children.end(), [](const auto& child) { return child->isRunning(); });
    };
    while (anyRunning())
        meanwhile();
    for (const auto& child : children)
        EXPECT_EQ(child->getExitCode(), 0u);
}

// How many whole lines each program left in `lines`, by tag; lines written over go under "".
std::map<juce::String, int> countByProgram(const juce::StringArray& lines)
{
    const std::regex whole(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} (p\d+) \d+$)");
    std::map<juce::String, int> counts;
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        ++counts[std::regex_match(text, match, whole) ? juce::String(match[1].str()) : juce::String()];
    }
    return counts;
}
} // namespace

TEST(DiagnosticLog, LinesOfProgramsLoggingAtOnceAreAllKept)
{
    // Fault: the log was not opened for appending: a program wrote where the file ended when it
    // opened it, over the lines another program appended meanwhile.
    LogInFolder log(256 * 1024 * 1024);
    constexpr int programs = 4;
    constexpr int lines = 5000;
    logFromProgramsAtOnce(log.file(), 256 * 1024 * 1024, programs, lines);
    auto counts = countByProgram(linesOf(log.file()));
    EXPECT_EQ(counts[""], 0) << "lines written over";
    for (int p = 0; p < programs; ++p)
        EXPECT_EQ(counts["p" + juce::String(p)], lines) << "lines of program " << p;
}

TEST(DiagnosticLog, ProgramsRotatingAtOnceNeverLoseTheOlderFile)
{
    // Fault: two programs found the file past its limit at once; one rotated it and started a new
    // file, and the other then rotated that new file over the older one, which was lost (the
    // older file was left with a line or two). The older file is watched while they log.
    constexpr juce::int64 limit = 2000;
    LogInFolder log(limit);
    const auto longestLine = static_cast<juce::int64>(juce::String("2026-12-14 21:00:00 p3 49999\n").length());
    juce::int64 smallest = limit;
    int rotationsSeen = 0;
    juce::int64 lastSize = 0;
    logFromProgramsAtOnce(log.file(), limit, 4, 20000, [&] {
        const auto size = log.older().getSize();
        if (size == 0)
            return;
        smallest = std::min(smallest, size);
        rotationsSeen += size != lastSize ? 1 : 0;
        lastSize = size;
    });
    EXPECT_GT(rotationsSeen, 10) << "the older file was hardly watched";
    EXPECT_GE(smallest, limit - longestLine) << "a rotation replaced the older file with a file just started";
}
