#include "ir/storage/SlotSets.h"
#include "ir/storage/TreeFile.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
void ok(const juce::Result& result)
{
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
}

// An absolute path of a file outside the library, as the system writes one (a drive letter on
// Windows).
juce::String outsideFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("irs")
        .getChildFile(name)
        .getFullPathName();
}

std::string padded(const std::string& name)
{
    return name + std::string(20 - name.size(), ' ');
}

// The pedal's slot table: 60 slots, user slots from 50, with the names given.
std::vector<std::string> slotTable(std::initializer_list<std::pair<int, const char*>> names)
{
    std::vector<std::string> table(60);
    for (const auto& [slot, name] : names)
        table[static_cast<std::size_t>(slot)] = padded(name);
    return table;
}

struct StoreUnderTest
{
    StoreUnderTest() { ok(store.load()); }

    juce::File libraryFile(const char* name) const
    {
        return writeTestWav(folders.getLibraryFolder().getChildFile(name));
    }

    ScopedTempFolder temp;
    LibraryFolders folders { temp.get().getChildFile("program") };
    SlotSetStore store { folders };
};
} // namespace

TEST(SlotSetStore, TheRecordSurvivesARestartAndKnowsOnlySlotsTheProgramFilled)
{
    StoreUnderTest t;
    ok(t.store.noteLoaded(50, "Greenback", { SlotSource::Kind::library, "Greenback-1.wav" }));
    ok(t.store.noteLoaded(51, "Room", { SlotSource::Kind::file, outsideFile("Room.wav") }));
    ok(t.store.noteLoaded(51, "Hall", { SlotSource::Kind::file, outsideFile("Hall.wav") })); // the newer load wins
    ok(t.store.noteRenamed(50, "Green"));
    // Accents arrive at the pedal as their base letters: the record keeps the name as it arrived.
    ok(t.store.noteLoaded(53, "Caf\xC3\xA9", { SlotSource::Kind::file, outsideFile("Cafe.wav") }));

    SlotSetStore restarted(t.folders);
    ok(restarted.load());
    EXPECT_EQ(restarted.sourceOf(50, padded("Green")), (SlotSource { SlotSource::Kind::library, "Greenback-1.wav" }));
    EXPECT_EQ(restarted.sourceOf(51, padded("Hall")), (SlotSource { SlotSource::Kind::file, outsideFile("Hall.wav") }));
    EXPECT_EQ(restarted.sourceOf(53, padded("Cafe")), (SlotSource { SlotSource::Kind::file, outsideFile("Cafe.wav") }));
    // A slot that now holds another name was filled by something else; an empty one has nothing.
    EXPECT_FALSE(restarted.sourceOf(51, padded("Room")).isKnown());
    EXPECT_FALSE(restarted.sourceOf(50, "").isKnown());
    EXPECT_FALSE(restarted.sourceOf(52, padded("Green")).isKnown());
}

TEST(SlotSetStore, SavedSetsAreListedRenamedDeletedAndPlannedWithTheirMissingSources)
{
    StoreUnderTest t;
    const auto libraryFile = t.libraryFile("Greenback-1.wav");
    const auto outside = writeTestWav(t.temp.get().getChildFile("desktop/Room.wav"));
    ok(t.store.noteLoaded(50, "Greenback", { SlotSource::Kind::library, libraryFile.getFileName() }));
    ok(t.store.noteLoaded(51, "Room", { SlotSource::Kind::file, outside.getFullPathName() }));
    ok(t.store.noteLoaded(52, "Gone", { SlotSource::Kind::library, "Gone-1.wav" }));
    ok(t.store.noteLoaded(53, "Moved", { SlotSource::Kind::file, "/nowhere/Moved.wav" }));
    // Slot 10 is a factory slot, 54 was filled by something else, 55 is empty.
    const auto table = slotTable({ { 10, "Factory" },
                                   { 50, "Greenback" },
                                   { 51, "Room" },
                                   { 52, "Gone" },
                                   { 53, "Moved" },
                                   { 54, "Front Panel" } });

    ok(t.store.saveSet("Gig", table, 50));
    ok(t.store.saveSet("Studio", slotTable({ { 50, "Greenback" } }), 50));
    const auto sets = t.store.getSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "Gig");
    EXPECT_EQ(sets[0].slots.size(), 5u) << "the user slots holding an IR";
    EXPECT_LE(std::abs(sets[0].saved.toMilliseconds() - juce::Time::currentTimeMillis()), 60000);

    const auto plan = t.store.planLoad(sets[0], 50, 100);
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].slot, 50);
    EXPECT_EQ(plan.items[0].file, libraryFile);
    EXPECT_EQ(plan.items[0].pedalName, padded("Greenback"));
    EXPECT_EQ(plan.items[1].file, outside);
    ASSERT_EQ(plan.leftAlone.size(), 3u);
    EXPECT_EQ(plan.leftAlone[0].slot, 52);
    EXPECT_FALSE(plan.leftAlone[0].unknown) << "its library file is gone";
    EXPECT_EQ(plan.leftAlone[1].slot, 53);
    EXPECT_EQ(plan.leftAlone[2].slot, 54);
    EXPECT_TRUE(plan.leftAlone[2].unknown);

    // Saving under a name in use replaces that set; renaming onto one is refused.
    ok(t.store.saveSet("Studio", slotTable({ { 50, "Greenback" }, { 51, "Room" } }), 50));
    EXPECT_EQ(t.store.getSets().back().slots.size(), 2u);
    EXPECT_TRUE(t.store.renameSet("Gig", "Studio").failed());
    EXPECT_TRUE(t.store.saveSet("  ", table, 50).failed());
    ok(t.store.renameSet("Gig", "Live"));
    ok(t.store.deleteSet("Studio"));
    EXPECT_TRUE(t.store.deleteSet("Studio").failed());

    SlotSetStore restarted(t.folders);
    ok(restarted.load());
    ASSERT_EQ(restarted.getSets().size(), 1u);
    EXPECT_EQ(restarted.getSets()[0].name, "Live");
    EXPECT_EQ(restarted.getSets()[0].slots.size(), 5u);
}

TEST(SlotSetStore, ADamagedFileIsKeptAsideAndNeverOverwritten)
{
    StoreUnderTest t;
    const auto file = t.folders.getSlotSetsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(file.replaceWithText("not slot sets"));

    SlotSetStore store(t.folders);
    const auto read = store.load();
    ASSERT_TRUE(read.failed());
    const auto kept = file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "SlotSets.db.corrupt-*");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(read.getErrorMessage().contains(kept[0].getFullPathName())) << read.getErrorMessage();
    EXPECT_TRUE(store.getSets().empty());

    // The new record saves over nothing: the kept copy stays as it was.
    ok(store.noteLoaded(50, "Greenback", { SlotSource::Kind::file, outsideFile("Greenback.wav") }));
    EXPECT_EQ(kept[0].loadFileAsString(), "not slot sets");
    SlotSetStore restarted(t.folders);
    ok(restarted.load());
    EXPECT_TRUE(restarted.sourceOf(50, padded("Greenback")).isKnown());
}

TEST(SlotSetStore, SourcesInTheFileCannotPointOutsideTheLibraryOrBeRelative)
{
    StoreUnderTest t;
    writeTestWav(t.folders.getProgramFolder().getChildFile("secret.wav"));
    // A file written by hand: a library reference with a folder in it, a relative outside path, a
    // slot number out of range, a property of the wrong type.
    juce::ValueTree root("SlotSets"), set("Set");
    set.setProperty("name", "Hand made", nullptr);
    const auto slot = [&](const juce::var& number, const char* kind, const juce::String& source) {
        juce::ValueTree node("Slot");
        node.setProperty("number", number, nullptr);
        node.setProperty("pedalName", "Cab", nullptr);
        node.setProperty("kind", kind, nullptr);
        node.setProperty("source", source, nullptr);
        set.appendChild(node, nullptr);
    };
    slot(50, "library", "../secret.wav");
    slot(51, "file", "secret.wav");
    slot(99999, "file", outsideFile("x.wav"));
    slot("52", "file", outsideFile("x.wav"));
    root.appendChild(set, nullptr);
    t.folders.getLibraryFolder().createDirectory();
    ok(writeTreeFile(root, t.folders.getSlotSetsFile(), "slot sets"));

    SlotSetStore store(t.folders);
    ok(store.load());
    const auto sets = store.getSets();
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].slots.size(), 2u) << "slots with a wrong number are dropped";
    const auto plan = store.planLoad(sets[0], 50, 100);
    EXPECT_TRUE(plan.items.empty());
    ASSERT_EQ(plan.leftAlone.size(), 2u);
    EXPECT_TRUE(plan.leftAlone[0].unknown);
    EXPECT_TRUE(plan.leftAlone[1].unknown);
}

TEST(SlotSetStore, TheRecordKeepsThePedalsNameAndFittingSoASetLoadsBackAsItWasSaved)
{
    // Fault: an accented name is recorded as typed while the pedal holds it folded, so the slot's
    // source was never found again.
    StoreUnderTest t;
    const auto libraryFile = t.libraryFile("Arger-1.wav");
    ok(t.store.noteLoaded(50, "\xc3\x84rger SM57", { SlotSource::Kind::library, libraryFile.getFileName(), true }));
    const auto source = t.store.sourceOf(50, padded("Arger SM57"));
    EXPECT_EQ(source, (SlotSource { SlotSource::Kind::library, libraryFile.getFileName(), true }));

    ok(t.store.saveSet("Accents", slotTable({ { 50, "Arger SM57" } }), 50));
    SlotSetStore restarted(t.folders);
    ok(restarted.load());
    const auto plan = restarted.planLoad(*restarted.findSet("Accents"), 50, 100);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].file, libraryFile);
    EXPECT_TRUE(plan.items[0].source.fitted) << "what was fitted is fitted again";
}

TEST(SlotSetStore, ASetNamingASlotOutsideTheUserSlotsIsRefusedWhole)
{
    // Fault: a damaged or foreign "SlotSets.db" names a protected slot, or one past the end.
    StoreUnderTest t;
    const auto libraryFile = t.libraryFile("Cab-1.wav");
    const SlotSource source { SlotSource::Kind::library, libraryFile.getFileName() };
    for (const int outside : { 10, 49, 100 })
    {
        SCOPED_TRACE(outside);
        const SlotSet set { "Foreign", {}, { { 50, padded("Cab"), source }, { outside, padded("Cab"), source } } };
        const auto plan = t.store.planLoad(set, 50, 100);
        EXPECT_EQ(plan.notUserSlot, outside);
        EXPECT_TRUE(plan.items.empty()) << "nothing is sent, not even the user slot";
        EXPECT_TRUE(plan.leftAlone.empty());
    }
}
