#include "foundation/UnicodeText.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace
{
juce::String mapped(const juce::String& text, utf8proc_option_t options)
{
    utf8proc_uint8_t* result = nullptr;
    const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.toRawUTF8()),
                                     static_cast<utf8proc_ssize_t>(text.getNumBytesAsUTF8()), &result, options);
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
    // A juce::String always holds valid UTF-8; should the library refuse it all the same, the
    // text is compared as it is rather than lost.
    if (length < 0)
        return text;
    return juce::String::fromUTF8(reinterpret_cast<const char*>(result), static_cast<int>(length));
}

// Compatibility forms (full-width letters, ligatures) count as the letters they stand for.
constexpr auto withoutMarksOptions =
    static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK);
} // namespace

juce::String searchKey(const juce::String& text)
{
    return mapped(text, static_cast<utf8proc_option_t>(withoutMarksOptions | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE));
}

juce::String withoutMarks(const juce::String& text)
{
    return mapped(text, withoutMarksOptions);
}
