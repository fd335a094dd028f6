#include "ir/storage/LibraryFilter.h"

#include "ir/storage/LibraryNodes.h"

#include <algorithm>
#include <string_view>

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

LibraryFilter::LibraryFilter(const juce::String& text)
    : searchText(text),
      foldedText(foldCase(text)),
      asciiText(std::all_of(foldedText.begin(), foldedText.end(), [](char32_t c) { return c < 0x80; })
                    ? std::string(foldedText.begin(), foldedText.end())
                    : std::string())
{}

bool LibraryFilter::nameMatches(const juce::String& name) const
{
    if (!isActive())
        return true;
    // Most names are plain ASCII: they are searched as they are stored, without folding them
    // into a copy first (a search looks at every name at each key typed).
    const std::string_view bytes(name.toRawUTF8(), name.getNumBytesAsUTF8());
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        if (asciiText.empty())
            return false; // a folded search text beyond ASCII cannot occur in an ASCII name
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return std::search(bytes.begin(), bytes.end(), asciiText.begin(), asciiText.end(),
                           [&](char a, char b) { return lower(a) == b; })
               != bytes.end();
    }
    return foldCase(name).find(foldedText) != std::u32string::npos;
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
