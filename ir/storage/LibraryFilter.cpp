#include "ir/storage/LibraryFilter.h"

#include "ir/storage/LibraryNodes.h"

#if defined(__GLIBC__)
#include <clocale>
#include <cwctype>
#endif

namespace
{
#if defined(__GLIBC__)
// The built-in UTF-8 locale of glibc, used only for folding; the process locale is left alone.
locale_t unicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}
#endif

juce::juce_wchar foldCharacter(juce::juce_wchar c)
{
#if defined(__GLIBC__)
    if (c >= 0x80)
        if (const auto locale = unicodeLocale(); locale != static_cast<locale_t>(nullptr))
            return static_cast<juce::juce_wchar>(towlower_l(static_cast<wint_t>(c), locale));
#endif
    return juce::CharacterFunctions::toLowerCase(c);
}
} // namespace

std::u32string foldCase(const juce::String& text)
{
    std::u32string folded;
    folded.reserve(static_cast<std::size_t>(text.length()));
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        folded.push_back(static_cast<char32_t>(foldCharacter(p.getAndAdvance())));
    return folded;
}

LibraryFilter::LibraryFilter(const juce::String& text) : searchText(text), foldedText(foldCase(text)) {}

bool LibraryFilter::nameMatches(const juce::String& name) const
{
    return !isActive() || foldCase(name).find(foldedText) != std::u32string::npos;
}

bool LibraryFilter::isShown(const juce::ValueTree& node) const
{
    if (!isActive())
        return true;
    if (isIRNode(node))
        return nameMatches(node[LibraryIds::name].toString());
    for (const auto& child : node)
        if (isShown(child))
            return true;
    return false;
}

int LibraryFilter::countMatches(const juce::ValueTree& node) const
{
    int count = 0;
    for (const auto& child : node)
        count += isIRNode(child) ? (nameMatches(child[LibraryIds::name].toString()) ? 1 : 0) : countMatches(child);
    return count;
}

juce::Array<juce::ValueTree> LibraryFilter::collectMatches(const juce::ValueTree& node) const
{
    juce::Array<juce::ValueTree> matches;
    for (const auto& ir : collectIRNodes(node))
        if (nameMatches(ir[LibraryIds::name].toString()))
            matches.add(ir);
    return matches;
}
