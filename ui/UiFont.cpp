#include "ui/UiFont.h"

#include "foundation/Language.h"

namespace
{
// Windows faces; elsewhere faces that the platform's usual font packages provide, in files JUCE
// can read (it does not read font collections, so the Noto CJK faces are out of reach).
#if JUCE_WINDOWS
constexpr const char* japaneseFace = "MS Gothic";
constexpr const char* uiFace = "Arial";
const DefaultTypefaceNames latinDefaults { "Verdana", "Times New Roman", "Lucida Console", "Tahoma" };
#else
constexpr const char* japaneseFace = "IPAGothic";
constexpr const char* uiFace = "DejaVu Sans";
const DefaultTypefaceNames latinDefaults { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans" };
#endif
} // namespace

bool isJapaneseInterface()
{
    return interfaceLanguage() == "ja";
}

DefaultTypefaceNames getDefaultTypefaceNames()
{
    if (isJapaneseInterface())
        return { japaneseFace, japaneseFace, japaneseFace, japaneseFace };
    return latinDefaults;
}

juce::String getUiTypefaceName()
{
    return isJapaneseInterface() ? japaneseFace : uiFace;
}

juce::Font makeUiFont(float height, int styleFlags)
{
    return juce::Font(getUiTypefaceName(), juce::jlimit(0.1f, 10000.0f, height), styleFlags);
}
