#include "device/commands/BatchNames.h"

#include "device/commands/PedalNames.h"

#include <algorithm>
#include <set>

namespace
{
// The end of a name that is kept whole while its beginning is squeezed.
constexpr std::size_t longestTail = 12;

// Files of one batch usually share their beginning (a cabinet, a microphone) and differ at the
// end (a position, a take), so a name too long for the pedal keeps its last word, up to 12
// characters, and fills the room before it from the rest: with its blanks, then without them,
// then its beginning only. A name still equal to another gets a number at its end.
std::string shorten(const std::string& name)
{
    auto words = juce::StringArray::fromTokens(juce::String(showableName(name)), " ", {});
    words.removeEmptyStrings();
    const auto whole = words.joinIntoString(" ");
    if (whole.length() <= static_cast<int>(irNameLength))
        return whole.toStdString();

    const bool oneWord = words.size() == 1;
    const auto tail = oneWord ? whole.getLastCharacters(static_cast<int>(longestTail))
                              : words[words.size() - 1].getLastCharacters(static_cast<int>(longestTail));
    const auto separator = juce::String(oneWord ? "" : " ");
    const int room = static_cast<int>(irNameLength) - tail.length() - separator.length();
    words.remove(words.size() - 1);
    auto head = oneWord ? whole.dropLastCharacters(tail.length()) : words.joinIntoString(" ");
    if (head.length() > room)
        head = head.removeCharacters(" ");
    return (head.substring(0, room).trimEnd() + separator + tail).toStdString();
}

// `base` with " 2", " 3"... at its end, the first that is not yet taken.
std::string numbered(const std::string& base, const std::set<std::string>& taken)
{
    for (int n = 2;; ++n)
    {
        const auto suffix = " " + std::to_string(n);
        const auto kept = juce::String(base.substr(0, irNameLength - suffix.size())).trimEnd().toStdString();
        const auto candidate = nameForPedal(kept + suffix);
        if (taken.count(candidate) == 0)
            return candidate;
    }
}
} // namespace

bool isNameCut(const std::string& name)
{
    return juce::String::fromUTF8(foldAccents(name).c_str()).trimEnd().getNumBytesAsUTF8() > irNameLength;
}

std::vector<bool> findEqualNames(const std::vector<std::string>& names)
{
    std::multiset<std::string> held;
    for (const auto& name : names)
        held.insert(nameForPedal(name));
    std::vector<bool> equal;
    for (const auto& name : names)
        equal.push_back(held.count(nameForPedal(name)) > 1);
    return equal;
}

std::vector<BatchName> planBatchNames(const std::vector<std::string>& wanted)
{
    const auto equal = findEqualNames(wanted);
    std::vector<BatchName> names;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < wanted.size(); ++i)
    {
        names.push_back({ nameForPedal(wanted[i]), isNameCut(wanted[i]), equal[i], {} });
        if (!names.back().cut && !names.back().equal)
        {
            names.back().proposed = names.back().held;
            taken.insert(names.back().held);
        }
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
    {
        auto& name = names[i];
        if (!name.proposed.empty())
            continue;
        auto base = shorten(wanted[i]);
        if (base.empty())
            base = "IR";
        name.proposed = taken.count(nameForPedal(base)) == 0 ? nameForPedal(base) : numbered(base, taken);
        taken.insert(name.proposed);
    }
    return names;
}

bool needsChoosing(const std::vector<BatchName>& names)
{
    return std::any_of(names.begin(), names.end(), [](const BatchName& name) { return name.cut || name.equal; });
}
