/*
 * Helpers shared by the GUI tests: running the message loop, counting modal components, switching
 * to the Japanese texts and saving pictures as PNG files. They work on JUCE's process-wide objects
 * and belong on the message thread.
 */
#include "ShellTestSupport.h"

#include "foundation/AppSettings.h"

#include <gtest/gtest.h>

juce::File getTranslationFile()
{
    return juce::File(CABVAULT_SOURCE_DIR).getChildFile("resources/Localization/strings.trans");
}

ScopedJapaneseTexts::ScopedJapaneseTexts()
{
    // JUCE takes ownership of the mappings object. The false keeps the lookup case-sensitive.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(getTranslationFile(), false));
}

ScopedJapaneseTexts::~ScopedJapaneseTexts()
{
    // Deletes the installed mappings and returns to untranslated texts, not to mappings that were
    // set before.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

int countModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

void saveScreenshot(juce::Component& component, const juce::String& fileName)
{
    saveArtefactImage(component.createComponentSnapshot(component.getLocalBounds()), fileName);
}

void saveArtefactImage(const juce::Image& image, const juce::String& fileName)
{
    ASSERT_TRUE(image.isValid()) << fileName;
    const juce::File folder(CABVAULT_ARTEFACTS_DIR);
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(fileName);
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
