/*
 * Checks that programs sharing one library folder merge their changes instead of writing over each
 * other's. The first test runs the tree refresh alone, on trees built in memory; the others let
 * two library objects or two slot stores work in turns on the same files. An operation first takes
 * in what the file holds by now and then applies its own change, so an object that was behind ends
 * up with both. Trees are compared as short texts such as "G(x y z)", in memory and as read back
 * from the file.
 */
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/LibraryRefresh.h"
#include "ir/storage/SlotSets.h"
#include "support/LibraryUnderTest.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <functional>

// Two library objects on one folder stand for two programs (the app and the command-line tool):
// each holds its own lock on the file, so they take turns as two processes do.

namespace
{
void ok(const juce::Result& result)
{
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
}

// The file name follows from the name, "a" giving "a.wav", and stays when a case later changes
// only the name. No such file is written for the refresh cases.
juce::ValueTree entry(const char* name)
{
    return makeIRNode(name, juce::String(name) + ".wav");
}

// Children must be newly made nodes, since a ValueTree node can have only one parent.
juce::ValueTree group(const char* name, std::initializer_list<juce::ValueTree> children)
{
    auto node = makeGroupNode(name);
    for (const auto& child : children)
        node.appendChild(child, nullptr);
    return node;
}

juce::ValueTree library(std::initializer_list<juce::ValueTree> children)
{
    auto root = makeLibraryRoot();
    for (const auto& child : children)
        root.appendChild(child, nullptr);
    return root;
}

// Reads the file anew, so it shows what was really saved and not what a library object holds in
// memory.
std::string describeFile(const LibraryFolders& folders)
{
    return LibraryUnderTest::describe(readLibraryDatabase(folders.getDatabaseFile()).root);
}
} // namespace

TEST(LibraryRefresh, TheTreeBecomesTheFreshOneKeepingTheNodesThatStayed)
{
    struct Case
    {
        const char* what;
        // Functions, not trees: copies of a ValueTree refer to the same node, so each call has to
        // build its own.
        std::function<juce::ValueTree()> before;
        std::function<juce::ValueTree()> fresh;
        juce::StringArray kept; // nodes of `before`, by name, that must still be the same objects
    };
    // What `kept` leaves out is not checked. An entry keeps its node through a rename and a change
    // of order, but "a" moved into a group and the renamed group "G" are not promised to survive
    // as the same objects.
    const std::vector<Case> cases {
        { "an entry added",
          [] {
              return library({ entry("a"), group("G", { entry("b") }) });
          },
          [] {
              return library({ entry("a"), group("G", { entry("b"), entry("c") }) });
          },
          { "a", "G", "b" } },
        { "an entry renamed",
          [] {
              return library({ entry("a"), entry("b") });
          },
          [] {
              auto root = library({ entry("a"), entry("b") });
              root.getChild(1).setProperty(LibraryIds::name, "renamed", nullptr);
              return root;
          },
          { "a", "b" } },
        { "an entry deleted and its group with it",
          [] {
              return library({ entry("a"), group("G", { entry("b") }) });
          },
          [] { return library({ entry("a") }); },
          { "a" } },
        { "the order changed",
          [] {
              return library({ entry("a"), entry("b"), group("G", { entry("c") }) });
          },
          [] {
              return library({ group("G", { entry("c") }), entry("b"), entry("a") });
          },
          { "a", "b", "G", "c" } },
        { "an entry moved into a group",
          [] {
              return library({ entry("a"), group("G", { entry("b") }) });
          },
          [] {
              return library({ group("G", { entry("a"), entry("b") }) });
          },
          { "G", "b" } },
        { "a group renamed",
          [] {
              return library({ group("G", { entry("a") }), entry("b") });
          },
          [] {
              return library({ group("H", { entry("a") }), entry("b") });
          },
          { "b" } },
        { "the group count raised",
          [] { return library({ entry("a") }); },
          [] {
              auto root = library({ entry("a") });
              // This sits on the root itself, so a refresh that compared only the children would
              // miss it.
              root.setProperty(LibraryIds::groupCount, 7, nullptr);
              return root;
          },
          { "a" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto target = c.before();
        juce::Array<juce::ValueTree> held;
        // Looked up before the refresh, while the old names still hold: "b" is called "renamed"
        // afterwards.
        for (const auto& name : c.kept)
            held.add(LibraryUnderTest::find(target, name));
        const auto fresh = c.fresh();

        // The result tells whether anything was changed, which is why the second call below must
        // return false.
        EXPECT_TRUE(refreshLibraryTree(target, fresh));
        EXPECT_TRUE(target.isEquivalentTo(fresh)) << target.toXmlString() << "\n" << fresh.toXmlString();
        // A held ValueTree still refers to its old node. Had the refresh put an equal copy in its
        // place, the old node would have no parent in the tree and this would fail.
        for (int i = 0; i < held.size(); ++i)
            EXPECT_TRUE(held.getReference(i).isAChildOf(target)) << c.kept[i] << " was replaced";
        EXPECT_FALSE(refreshLibraryTree(target, fresh)) << "nothing is left to change";
    }
}

TEST(LibrarySharing, TwoProgramsChangingTheLibraryKeepEachOthersChanges)
{
    LibraryUnderTest app;
    juce::UndoManager toolHistory { 10, 1 };
    IRLibrary tool(app.folders, toolHistory);
    // Loaded while the library is still empty, so the tool is behind as soon as the app imports.
    ok(tool.deserialize());
    const auto source = [&](const char* name) {
        return writeTestWav(app.temp.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav"));
    };

    ok(app.import({ "one" }));
    // The tool read the library before "one" came: its import applies to the file as it is now.
    ok(tool.importFiles({ source("two") }, -1, {}, {}));
    // The order shows how it was done: the file's "one" was taken in first, then the tool's own
    // "two" was added at the end.
    EXPECT_EQ(LibraryUnderTest::describe(tool.getRoot()), "one two");
    EXPECT_EQ(describeFile(app.folders), "one two");

    // The app's rename takes in the tool's import first; its undo history ends there.
    const auto held = app.node("one");
    ok(app.irLibrary.rename(held, "uno"));
    EXPECT_EQ(app.describe(), "uno two");
    EXPECT_TRUE(held.isAChildOf(app.irLibrary.getRoot())) << "the node a view holds stays";
    ok(app.irLibrary.undo());
    // The first undo takes back the rename. Taking in the tool's import had dropped the app's
    // older step, the import of "one", so this second undo finds nothing to do and still reports
    // success.
    ok(app.irLibrary.undo());
    EXPECT_EQ(describeFile(app.folders), "one two") << "only the rename was undone";
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(app.folders.getLibraryFolder()), app.referencedFileNames());

    // The timer's look: the tool sees a change without changing anything itself.
    ok(app.import({ "three" }));
    // Asking changes nothing; the tool's tree follows only with the next call. Once the change is
    // taken in, both answers are false until the file changes again.
    EXPECT_TRUE(tool.mayBeChangedOutside());
    EXPECT_TRUE(tool.takeInOutsideChanges());
    EXPECT_EQ(LibraryUnderTest::describe(tool.getRoot()), "one two three");
    EXPECT_FALSE(tool.mayBeChangedOutside());
    EXPECT_FALSE(tool.takeInOutsideChanges());
}

TEST(LibrarySharing, NodesAnotherProgramRemovedAreLeftAloneByOperations)
{
    LibraryUnderTest app;
    ok(app.import({ "x" }));
    juce::UndoManager toolHistory { 10, 1 };
    IRLibrary tool(app.folders, toolHistory);
    ok(tool.deserialize());

    // The tool puts "x" into a group of its own import: in the app's old tree "x" is at the top.
    const auto staleX = app.node("x");
    juce::Array<juce::File> files;
    for (const auto* name : { "y", "z" })
        files.add(writeTestWav(app.temp.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav")));
    // Importing with a group name gives G(y z); the move then puts "x" at index 0, which makes G(x
    // y z).
    ok(tool.importFiles(files, -1, "G", {}));
    ok(tool.moveItems({ LibraryUnderTest::find(tool.getRoot(), "x") }, LibraryUnderTest::find(tool.getRoot(), "G"), 0));
    // Resolved while the old node is still in the app's tree, for the check at the end.
    const auto xFile = app.irLibrary.getFileOf(staleX);

    // Deleting, renaming or moving the old "x" must not touch the "x" in the group.
    ok(app.irLibrary.deleteItems({ staleX }));
    // The deletion before this already took in the tool's tree, which leaves `staleX` outside it.
    // Deleting and moving skip such a node and report success, while a rename has nothing else to
    // act on and fails.
    EXPECT_TRUE(app.irLibrary.rename(staleX, "gone").failed());
    ok(app.irLibrary.moveItems({ staleX }, app.irLibrary.getRoot(), 0));
    EXPECT_EQ(app.describe(), "G(x y z)");
    EXPECT_EQ(describeFile(app.folders), "G(x y z)");
    // A deletion that went by file name instead of by node would have taken this file away from
    // the entry in the group.
    EXPECT_TRUE(xFile.existsAsFile());
}

TEST(LibrarySharing, TwoProgramsChangingTheSlotRecordKeepEachOthersChanges)
{
    ScopedTempFolder temp;
    const LibraryFolders folders(temp.get().getChildFile("program"));
    SlotSetStore app(folders), tool(folders);
    ok(app.load());
    ok(tool.load());
    // 60 slot names, blank but for 50 and 51, so each saved set is expected to hold just two
    // slots.
    std::vector<std::string> pedal(60, std::string(20, ' '));
    pedal[50] = "Cab A";
    pedal[51] = "Cab B";

    // The two stores write in turns with no load between, so each call has to pick up the other's
    // last write before adding its own.
    ok(app.noteLoaded(50, "Cab A", { SlotSource::Kind::library, "a.wav" }));
    ok(tool.noteLoaded(51, "Cab B", { SlotSource::Kind::library, "b.wav" }));
    ok(app.saveSet("From the app", pedal, 50));
    ok(tool.saveSet("From the tool", pedal, 50));

    // Opened last, this store knows only what reached the file.
    SlotSetStore later(folders);
    ok(later.load());
    for (const auto* store : { &app, &tool, &later })
    {
        // The app wrote nothing after the tool saved its set, yet both sets are expected here, so
        // asking a store must itself bring in newer changes.
        const auto sets = store->getSets();
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].name, "From the app");
        EXPECT_EQ(sets[1].name, "From the tool");
        ASSERT_EQ(sets[1].slots.size(), 2u);
        EXPECT_EQ(sets[1].slots[0].source.reference, "a.wav") << "the tool's set knows the app's load";
        EXPECT_EQ(store->sourceOf(51, "Cab B").reference, "b.wav");
    }
}

TEST(LibrarySharing, AToolRunEndingLeavesTheAppsDeletionsUndoable)
{
    // Fault: the tool's library, ending, empties the deletion folder that holds the app's deleted
    // files while the app can still undo their deletion.
    LibraryUnderTest app;
    ok(app.import({ "kept" }));
    ok(app.irLibrary.deleteItems(app.nodes({ "kept" })));
    {
        juce::UndoManager toolHistory { 10, 1 };
        IRLibrary tool(app.folders, toolHistory);
        ok(tool.deserialize());
    }
    ok(app.irLibrary.undo());
    EXPECT_EQ(app.describe(), "kept");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(app.folders.getLibraryFolder()), app.referencedFileNames());
    // The two lists above would also match if both were empty; this makes sure the file really
    // came back.
    EXPECT_EQ(app.referencedFileNames().size(), 1);
}
