/*
 * Checks how names are folded for searching and how a search text picks entries out of a library
 * tree. The key tests compare searchKey and withoutMarks with literal results. The filter tests
 * build small ValueTree libraries in memory, run LibraryFilter over them and compare the entries
 * found as one joined string of names. The last test shares one SearchKeys object between a worker
 * thread that fills it and filters that read it meanwhile, with filters that have no shared keys
 * as the reference.
 */
#include "foundation/UnicodeText.h"
#include "ir/storage/LibraryFilter.h"
#include "ir/storage/LibraryNodes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// "V30 2x12" holds "Greenback" and "Ärger"; "Mesa" holds "Mesa SM57" and, nested, "Deep" with "Room".
juce::ValueTree makeLibrary()
{
    auto root = makeLibraryRoot();
    auto v30 = makeGroupNode("V30 2x12");
    v30.appendChild(makeIRNode("Greenback", "a.wav"), nullptr);
    v30.appendChild(makeIRNode(utf8("\xC3\x84rger"), "b.wav"), nullptr);
    auto mesa = makeGroupNode("Mesa");
    mesa.appendChild(makeIRNode("Mesa SM57", "c.wav"), nullptr);
    auto deep = makeGroupNode("Deep");
    deep.appendChild(makeIRNode("Room", "d.wav"), nullptr);
    mesa.appendChild(deep, nullptr);
    root.appendChild(v30, nullptr);
    root.appendChild(mesa, nullptr);
    return root;
}

// Keeps the order of the array, so the comparisons check the order of the matches too. No nodes
// give an empty string, as the "none" search expects.
juce::String namesOf(const juce::Array<juce::ValueTree>& nodes)
{
    juce::StringArray names;
    for (const auto& node : nodes)
        names.add(node[LibraryIds::name].toString());
    return names.joinIntoString(", ");
}
} // namespace

TEST(SearchKey, CaseMarksAndEncodingDoNotCount)
{
    // A hex escape takes in every hex digit that follows it, so a literal is split where the next
    // letter is one, as in \xAF before "code" or \x9F before "e".
    const std::pair<const char*, const char*> cases[] = {
        { "\xC3\x84rger", "arger" },  // composed Ä
        { "A\xCC\x88rger", "arger" }, // decomposed, as packs made on a Mac have it
        { "\xC3\xA4RGER", "arger" },  //
        { "\xC3\x9Cn\xC3\xAF"
          "code",
          "unicode" }, // marks on two letters
        { "Stra\xC3\x9F"
          "e",
          "strasse" },                                     // ß folds as its capital would
        { "\xEF\xBC\xB6\xEF\xBC\x93\xEF\xBC\x90", "v30" }, // full width
        { "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
          "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xB1" },
        { "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC" }, // no case, no marks: as it is
        { "", "" },
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(searchKey(utf8(text)), utf8(key)) << text;
}

TEST(SearchKey, WithoutMarksKeepsCaseAndLettersOfTheirOwn)
{
    EXPECT_EQ(withoutMarks(utf8("\xC8\x98tefan")), "Stefan");
    // The ö loses its mark but ß stays one letter, whereas searchKey turns it into "ss".
    EXPECT_EQ(withoutMarks(utf8("Gr\xC3\xB6\xC3\x9F"
                                "e")),
              utf8("Gro\xC3\x9F"
                   "e"));
    // Ø is a letter of its own and stays, while the single ligature character U+FB01 comes apart
    // into "fi".
    EXPECT_EQ(withoutMarks(utf8("\xC3\x98l \xEF\xAC\x81ve")), utf8("\xC3\x98l five"));
}

TEST(LibraryFilter, AnySpellingOfANameFindsItAndAGroupNameShowsItsEntries)
{
    const auto library = makeLibrary();
    const struct
    {
        const char* search;
        const char* shown;
    } cases[] = {
        { "\xC3\x84r", "\xC3\x84rger" }, // Ä
        { "\xC3\xA4r", "\xC3\x84rger" }, // ä
        { "AR", "\xC3\x84rger" },
        { "A\xCC\x88r", "\xC3\x84rger" },                    // decomposed Ä
        { "a", "Greenback, \xC3\x84rger, Mesa SM57, Room" }, // the last two by their group's name
        { "v30", "Greenback, \xC3\x84rger" },                // the group's name
        { "mesa", "Mesa SM57, Room" },                       // the group and its nested group
        { "deep", "Room" },
        { "sm57", "Mesa SM57" },
        { "x", "Greenback, \xC3\x84rger" }, // "2x12"
        { "none", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.search);
        const LibraryFilter filter(utf8(c.search));
        const auto shown = filter.collectMatches(library);
        EXPECT_EQ(namesOf(shown), utf8(c.shown));
        EXPECT_EQ(filter.countMatches(library), shown.size());
        for (const auto& entry : shown)
            EXPECT_TRUE(filter.isShown(entry) && filter.isShown(entry.getParent()));
    }

    const LibraryFilter v30("v30");
    EXPECT_FALSE(v30.isShown(library.getChild(1))) << "a group with nothing that matches";
    EXPECT_EQ(namesOf(v30.collectMatches(library.getChild(0))), utf8("Greenback, \xC3\x84rger"));
    // "Greenback" does not contain "v30", so the match has to come from the group above the node
    // where the search starts.
    EXPECT_EQ(namesOf(v30.collectMatches(library.getChild(0).getChild(0))), "Greenback") << "from inside the group";
}

TEST(LibraryFilter, KeysMadeOnAWorkerWhileSearchesReadThemFindTheSame)
{
    // Fault: a search reading the kept keys while a worker adds to them (a torn table, a wrong key).
    auto library = makeLibraryRoot();
    // Gives 2000 entries numbered 0 to 1999 without repeats, so the last one is g = 19, i = 99.
    for (int g = 0; g < 20; ++g)
    {
        auto group = makeGroupNode(utf8("Gr\xC3\xBCne ") + juce::String(g));
        for (int i = 0; i < 100; ++i)
            group.appendChild(makeIRNode(utf8("\xC3\x84rger ") + juce::String(g * 100 + i), "x.wav"), nullptr);
        library.appendChild(group, nullptr);
    }
    auto keys = std::make_shared<SearchKeys>();
    // The names are collected on this thread while the capture is set up, so the worker never
    // touches the ValueTree, which is not made for use from several threads.
    std::thread worker([keys, names = collectNodeNames(library)] { keys->prepare(names); });
    for (const auto* search : { "\xC3\xA4rger 1", "grune 1", "A\xCC\x88RGER 19", "gr\xC3\xBCne 7", "arger 5" })
    {
        SCOPED_TRACE(search);
        // EXPECT rather than ASSERT, because leaving the test before join() would destroy a
        // running std::thread and end the program.
        EXPECT_EQ(LibraryFilter(utf8(search), keys).countMatches(library),
                  LibraryFilter(utf8(search)).countMatches(library));
    }
    worker.join();
    EXPECT_EQ(LibraryFilter("arger 1999", keys).countMatches(library), 1) << "after the worker";
}
