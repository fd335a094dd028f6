/*
 * Checks how a batch of wanted names becomes names the pedal can hold and tell apart. For each
 * wanted name planBatchNames gives, at the same index, the name as held, a proposal and two
 * separate flags, cut and equal. A table covers single cases, a run of ten covers numbered
 * positions, and the last test asks for the two judgements directly.
 */
#include "device/commands/BatchNames.h"
#include "device/commands/PedalNames.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::vector<std::string> tenPositions()
{
    std::vector<std::string> names;
    // Each name has 21 characters, one more than fits, and the digit lost is the only one that
    // differs.
    for (int i = 0; i < 10; ++i)
        names.push_back("4x12 V30 mic07 pos00" + std::to_string(i));
    return names;
}

// Proposals come filled up to irNameLength, so they are trimmed before they are compared with the
// table's plain text.
std::vector<std::string> trimmed(const std::vector<BatchName>& names)
{
    std::vector<std::string> shown;
    for (const auto& name : names)
        shown.push_back(trimmedIRName(name.proposed).toStdString());
    return shown;
}
} // namespace

TEST(BatchNames, CutOrEqualNamesAreOfferedDistinctNamesThatKeepTheirEnd)
{
    const struct
    {
        const char* what;
        // UTF-8. The escapes stand apart from the text after them because a hex escape would take
        // the "be" of "ber" as further digits.
        std::vector<std::string> wanted;
        // At most 20 characters: "Averylongnameth" is 15, the blank and "cuts" make 5 more.
        std::vector<std::string> proposed;
        std::vector<bool> cut;
        // Judged on the held names, not on the proposals: "4x12V30mic07 pos000" and the cut "4x12
        // V30 mic07 pos00" differ, though both would shorten to the same text.
        std::vector<bool> equal;
    } cases[] = {
        { "names that fit stay",
          { "Clean", "Crunch 2x12" },
          { "Clean", "Crunch 2x12" },
          { false, false },
          { false, false } },
        { "the same name twice is numbered",
          { "Clean", "Clean", "Clean" },
          { "Clean", "Clean 2", "Clean 3" },
          { false, false, false },
          { true, true, true } },
        { "a long name alone keeps its last word",
          { "A very long name that the pedal cuts" },
          { "Averylongnameth cuts" },
          { true },
          { false } },
        { "names that differ in the middle stay apart",
          { "Mesa 4x12 SM57 close edge", "Mesa 4x12 MD421 close edge" },
          { "Mesa4x12SM57clo edge", "Mesa4x12MD421cl edge" },
          { true, true },
          { false, false } },
        { "one long word keeps its end",
          { "Cabinet_Recording_take_0001", "Cabinet_Recording_take_0002" },
          { "Cabinet_ng_take_0001", "Cabinet_ng_take_0002" },
          { true, true },
          { true, true } },
        { "accents are folded first",
          { "\xC3\x9C"
            "ber 4x12 Greenback take 1",
            "\xC3\x9C"
            "ber 4x12 Greenback take 2" },
          { "Uber4x12Greenbackt 1", "Uber4x12Greenbackt 2" },
          { true, true },
          { true, true } },
        { "a shortened name avoids one that fits",
          { "4x12V30mic07 pos000", "4x12 V30 mic07 pos000" },
          { "4x12V30mic07 pos000", "4x12V30mic07 pos00 2" },
          { false, true },
          { false, false } },
        { "nothing the pedal shows",
          { "\xE6\x97\xA5", "\xE6\x97\xA5" },
          { "IR", "IR 2" },
          { false, false },
          { true, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto names = planBatchNames(c.wanted);
        // Stops here on a wrong count, since the loop below indexes the row's lists by the plan's
        // positions.
        ASSERT_EQ(names.size(), c.wanted.size());
        EXPECT_EQ(trimmed(names), c.proposed);
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            EXPECT_EQ(names[i].held, nameForPedal(c.wanted[i]));
            EXPECT_EQ(names[i].cut, c.cut[i]) << i;
            EXPECT_EQ(names[i].equal, c.equal[i]) << i;
        }
        // One cut or equal name in the batch is enough to need a choice.
        EXPECT_EQ(needsChoosing(names), c.cut != std::vector<bool>(c.cut.size(), false)
                                            || c.equal != std::vector<bool>(c.equal.size(), false));
    }
}

TEST(BatchNames, TenPositionsOfOneMicrophoneGetTenNamesEndingInTheirPosition)
{
    const auto wanted = tenPositions();
    const auto names = planBatchNames(wanted);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(wanted[i]);
        EXPECT_TRUE(names[i].cut);
        EXPECT_TRUE(names[i].equal); // all would be "4x12 V30 mic07 pos00"
        const auto shown = trimmedIRName(names[i].proposed);
        EXPECT_TRUE(shown.endsWith("pos00" + juce::String(static_cast<int>(i)))) << shown;
        EXPECT_EQ(names[i].proposed.size(), irNameLength);
        for (const auto c : names[i].proposed)
            EXPECT_TRUE(isIRNameCharacter(static_cast<unsigned char>(c))) << c;
        // The set drops repeats, so its size matches only when all ten proposals differ.
        distinct.insert(names[i].proposed);
    }
    EXPECT_EQ(distinct.size(), names.size());
}

TEST(BatchNames, EqualIsJudgedAsThePedalHoldsTheNames)
{
    // Trailing blanks and accents do not keep names apart, but upper and lower case do.
    EXPECT_EQ(findEqualNames({ "Clean", "Clean   ", "Caf\xC3\xA9", "Cafe", "clean" }),
              (std::vector<bool> { true, true, true, true, false }));
    // Exactly 20 characters, the longest name that fits; the next line shows that losing trailing
    // blanks is no cut.
    EXPECT_FALSE(isNameCut("Twenty characters ok"));
    EXPECT_FALSE(isNameCut("Twenty characters ok    "));
    EXPECT_TRUE(isNameCut("Twenty-one characters"));
    // Counted as one character, the sign would make 20 and the name would fit.
    EXPECT_TRUE(isNameCut("Nineteen characters\xE2\x98\x83")); // the sign takes three bytes
}
