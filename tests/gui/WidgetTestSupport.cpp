#include "gui/WidgetTestSupport.h"

#include "app/settings/AppSettings.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

void ignoreX11ErrorsAsTheApplicationDoes()
{
#if JUCE_LINUX
    using ErrorHandler = int (*)(void* display, void* event);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    static const bool installed = [] {
        auto* library = dlopen("libX11.so.6", RTLD_LAZY);
        auto setHandler = library != nullptr ? (SetErrorHandler)dlsym(library, "XSetErrorHandler") : nullptr;
        if (setHandler != nullptr)
            setHandler([](void*, void*) { return 0; });
        return setHandler != nullptr;
    }();
    EXPECT_TRUE(installed) << "no X11 library to install an error handler in";
#endif
}

bool isCloseTo(juce::Colour actual, juce::Colour expected)
{
    constexpr int tolerance = 24;
    const auto near = [](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (expected.isTransparent())
        return actual.isTransparent();
    return near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed())
           && near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue());
}

juce::Image renderComponent(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

juce::File saveArtefact(const juce::Image& picture, const juce::String& fileName)
{
    const juce::File folder(CABVAULT_ARTEFACTS_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    EXPECT_TRUE(out.openedOk() && png.writeImageToStream(picture, out)) << file.getFullPathName();
    return file;
}

juce::MouseEvent makeMouseEvent(juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys modifiers, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                            clicks, false);
}

int countPixels(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isCloseTo(picture.getPixelAt(x, y), colour))
                ++count;
    return count;
}

namespace
{
// Tests never touch the user's own settings file: without settings opened by the program, they
// use a file in the temporary folder that is never written.
juce::PropertiesFile* getTestUserSettings()
{
    auto& properties = getAppProperties();
    if (properties.getStorageParameters().applicationName.isEmpty())
    {
        auto options = makeSettingsOptions();
        options.applicationName = "cabvault-gui-tests";
        options.folderName = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName();
        options.doNotSave = true;
        properties.setStorageParameters(options);
    }
    return properties.getUserSettings();
}
} // namespace

ScopedLanguageSetting::ScopedLanguageSetting(const juce::String& code)
{
    auto* settings = getTestUserSettings();
    if (settings == nullptr)
    {
        ADD_FAILURE() << "no user settings file to hold the language";
        return;
    }
    hadValue = settings->containsKey(SettingKeys::language);
    previous = settings->getValue(SettingKeys::language);
    if (code.isEmpty())
        settings->removeValue(SettingKeys::language);
    else
        settings->setValue(SettingKeys::language, code);
}

ScopedLanguageSetting::~ScopedLanguageSetting()
{
    if (auto* settings = getTestUserSettings())
    {
        if (hadValue)
            settings->setValue(SettingKeys::language, previous);
        else
            settings->removeValue(SettingKeys::language);
    }
}
