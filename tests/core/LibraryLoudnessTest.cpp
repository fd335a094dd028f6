#include "audio/IRLoudness.h"
#include "audio/WavFiles.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryLoudnessMeter.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/RiffWav.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

// The loudness of library entries: measured in the background, kept in "IRPool.db" with the
// file's time, measured again when the file changed.

namespace
{
using namespace std::chrono_literals;

double loudnessOfFile(const juce::File& file)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    EXPECT_TRUE(readWav(file, samples, facts, reason)) << reason;
    return irLoudnessDb(samples, facts.sampleRate);
}

// Runs a meter, as a start of the program does, until it has kept what it measured.
void measure(IRLibrary& library)
{
    LibraryLoudnessMeter meter(library);
    EXPECT_TRUE(pumpMessagesUntil([&] { return !meter.isMeasuring(); }, 30s));
}

std::optional<double> keptIn(const juce::ValueTree& entry)
{
    if (!entry.hasProperty(LibraryIds::loudness))
        return std::nullopt;
    return static_cast<double>(entry[LibraryIds::loudness]);
}
} // namespace

TEST(LibraryLoudness, IsMeasuredKeptInTheFileAndMeasuredAgainWhenTheFileChanges)
{
    LibraryUnderTest library;
    ASSERT_TRUE(library.import({ "a", "b" }).wasOk());
    measure(library.irLibrary);
    const auto file = library.irLibrary.getFileOf(library.node("a"));
    EXPECT_NEAR(keptIn(library.node("a")).value_or(silentDb), loudnessOfFile(file), 1e-9);
    EXPECT_TRUE(keptIn(library.node("b")));

    // Kept in the file: another program reads it.
    juce::UndoManager otherUndo;
    IRLibrary other(library.folders, otherUndo);
    ASSERT_TRUE(other.deserialize().wasOk());
    for (const auto& entry : collectIRNodes(other.getRoot()))
        EXPECT_TRUE(keptIn(entry)) << entry[LibraryIds::name].toString();

    // Fault: the file is replaced by a quieter one of the same name.
    const auto before = loudnessOfFile(file);
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    ASSERT_TRUE(readWav(file, samples, facts, reason));
    samples.applyGain(0.25f);
    ASSERT_TRUE(writeWav(file, samples, facts.sampleRate, facts.bitsPerSample).wasOk());
    file.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10));
    measure(library.irLibrary);
    EXPECT_NEAR(keptIn(library.node("a")).value_or(silentDb), before - 12.04, 0.05);
}

TEST(LibraryLoudness, ALibraryFileWithoutLoudnessLoadsAndGetsMeasured)
{
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get());
    ASSERT_TRUE(folders.getLibraryFolder().createDirectory().wasOk());
    writeTestWav(folders.getLibraryFolder().getChildFile("old.wav"));
    auto root = makeLibraryRoot();
    root.appendChild(makeIRNode("Old", "old.wav"), nullptr);
    ASSERT_TRUE(writeLibraryDatabase(root, folders.getDatabaseFile()).wasOk());

    juce::UndoManager undo;
    IRLibrary library(folders, undo);
    ASSERT_TRUE(library.deserialize().wasOk());
    ASSERT_EQ(library.getRoot().getNumChildren(), 1);
    EXPECT_FALSE(keptIn(library.getRoot().getChild(0)));
    measure(library);
    EXPECT_TRUE(keptIn(library.getRoot().getChild(0)));
}

TEST(LibraryLoudness, ADamagedFileInTheLibraryIsMarkedUnreadableAndTheOthersAreMeasured)
{
    // Fault: a library written before imports were checked holds the three damaged headers that
    // once kept the meter reading for ever or aborted it.
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get());
    ASSERT_TRUE(folders.getLibraryFolder().createDirectory().wasOk());
    auto root = makeLibraryRoot();
    writeTestWav(folders.getLibraryFolder().getChildFile("good.wav"));
    root.appendChild(makeIRNode("Good", "good.wav"), nullptr);
    int number = 0;
    for (const auto& damaged : RiffWav::damagedHeaders())
    {
        const auto name = "damaged" + juce::String(++number) + ".wav";
        ASSERT_TRUE(
            folders.getLibraryFolder().getChildFile(name).replaceWithData(damaged.bytes.data(), damaged.bytes.size()));
        root.appendChild(makeIRNode(damaged.name, name), nullptr);
    }
    ASSERT_TRUE(writeLibraryDatabase(root, folders.getDatabaseFile()).wasOk());

    juce::UndoManager undo;
    IRLibrary library(folders, undo);
    ASSERT_TRUE(library.deserialize().wasOk());
    measure(library);
    for (const auto& entry : collectIRNodes(library.getRoot()))
    {
        SCOPED_TRACE(entry[LibraryIds::name].toString());
        const bool good = entry[LibraryIds::filename] == "good.wav";
        EXPECT_EQ(keptIn(entry).has_value(), good);
        EXPECT_TRUE(entry.hasProperty(LibraryIds::loudnessFileTime)) << "measured once, not at every start";
    }
}

TEST(LibraryLoudness, ChangesRightAfterAKeepWaitForItsWriteAndEverythingIsKept)
{
    // Fault: a change made while the kept loudness is still being written (on a worker) racing
    // that write, or written over by it.
    LibraryUnderTest library;
    ASSERT_TRUE(library.import({ "a", "b" }).wasOk());
    auto& irLibrary = library.irLibrary;
    const auto filename = library.node("a")[LibraryIds::filename].toString();
    ASSERT_TRUE(irLibrary.keepMeasuredLoudness({ { filename, 1234, -20.0 } }).wasOk());
    ASSERT_TRUE(irLibrary.rename(library.node("b"), "Renamed").wasOk());
    ASSERT_TRUE(irLibrary.keepMeasuredLoudness({ { filename, 1234, -21.0 } }).wasOk());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !irLibrary.isSavingInBackground(); }, 10s));

    const auto saved = readLibraryDatabase(library.folders.getDatabaseFile()).root;
    juce::StringArray shown;
    for (const auto& entry : collectIRNodes(saved))
        shown.add(entry[LibraryIds::name].toString() + "=" + entry[LibraryIds::loudness].toString());
    EXPECT_EQ(shown.joinIntoString(" "), "a=-21.0 Renamed=");
    EXPECT_FALSE(irLibrary.mayBeChangedOutside()) << "its own write is no outside change";
}

TEST(LibraryLoudness, AKeepWaitsForAnotherProgramsLockOffTheMessageThreadAndKeepsItsChange)
{
    // Fault: the keep waited on the message thread for the lock another program held (up to
    // 10 s with the window frozen, every half second while the meter measures), then failed.
    LibraryUnderTest library;
    ASSERT_TRUE(library.import({ "a", "b" }).wasOk());
    auto& irLibrary = library.irLibrary;
    const auto database = library.folders.getDatabaseFile();
    const auto filename = library.node("a")[LibraryIds::filename].toString();

    // Another program holds the lock and renames "b" under it.
    FileLock other(library.folders.getLockFileOf(database));
    ASSERT_TRUE(other.tryEnter(FileLock::Mode::exclusive));
    auto changed = readLibraryDatabase(database).root;
    for (auto entry : collectIRNodes(changed))
        if (entry[LibraryIds::name] == "b")
            entry.setProperty(LibraryIds::name, "Renamed elsewhere", nullptr);
    ASSERT_TRUE(writeLibraryDatabase(changed, database).wasOk());

    ASSERT_TRUE(irLibrary.keepMeasuredLoudness({ { filename, 1234, -20.0 } }).wasOk());
    EXPECT_TRUE(irLibrary.isSavingInBackground()) << "the keep did not leave the wait to the worker";
    EXPECT_EQ(keptIn(library.node("a")), -20.0) << "shown at once";
    other.exit();

    const auto shown = [](const juce::ValueTree& root) {
        juce::StringArray names;
        for (const auto& entry : collectIRNodes(root))
            names.add(entry[LibraryIds::name].toString() + "=" + entry[LibraryIds::loudness].toString());
        return names.joinIntoString(" ");
    };
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return !irLibrary.isSavingInBackground() && shown(irLibrary.getRoot()).contains("elsewhere"); }, 20s))
        << "the other program's change was not taken in: " << shown(irLibrary.getRoot());
    EXPECT_EQ(shown(readLibraryDatabase(database).root), "a=-20.0 Renamed elsewhere=");
    EXPECT_EQ(shown(irLibrary.getRoot()), "a=-20.0 Renamed elsewhere=");
    EXPECT_FALSE(irLibrary.mayBeChangedOutside()) << "its own write is no outside change";
}

TEST(LibraryLoudness, AKeepThatIsNotSavedIsToldOnceUntilAKeepIsSavedAgain)
{
    // Fault: the meter's failed saves went to the diagnostic log alone, and a filling disk meets
    // one every half second while the meter measures: the window said nothing.
    LibraryUnderTest library;
    ASSERT_TRUE(library.import({ "a", "b" }).wasOk());
    // A folder where the save's temporary file goes fails every save, as a full disk would.
    const auto inTheWay = library.folders.getDatabaseFile().getSiblingFile("IRPool.db.saving");
    const auto block = [&] { ASSERT_TRUE(inTheWay.getChildFile("in the way").create().wasOk()); };
    block();

    LibraryLoudnessMeter meter(library.irLibrary);
    juce::StringArray told;
    meter.onKeepFailed = [&](const juce::Result& failed) { told.add(failed.getErrorMessage()); };
    const auto measureAgain = [&](const char* name) {
        const auto file = library.irLibrary.getFileOf(library.node(name));
        ASSERT_TRUE(file.setLastModificationTime(file.getLastModificationTime() + juce::RelativeTime::seconds(10)));
        meter.measureChanged();
        ASSERT_TRUE(pumpMessagesUntil([&] { return !meter.isMeasuring(); }, 30s));
    };
    ASSERT_TRUE(pumpMessagesUntil([&] { return !meter.isMeasuring(); }, 30s));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(library.folders.getDatabaseFile().getFullPathName())) << told[0];

    measureAgain("a");
    EXPECT_EQ(told.size(), 1) << "told again while the saves go on failing";

    ASSERT_TRUE(inTheWay.deleteRecursively());
    measureAgain("b");
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(keptIn(collectIRNodes(readLibraryDatabase(library.folders.getDatabaseFile()).root)[1]))
        << "saved once the way is free";

    block();
    measureAgain("a");
    EXPECT_EQ(told.size(), 2) << "a new failure after a saved keep is told";
}
