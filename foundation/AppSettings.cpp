#include "foundation/AppSettings.h"

#include "foundation/Language.h"

juce::ApplicationProperties& getAppProperties()
{
    static juce::ApplicationProperties properties;
    return properties;
}

juce::PropertiesFile::Options makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = {}; // the folder is named after the application
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::string getInstallFolder()
{
#if JUCE_MAC
    const auto folder = juce::File::getSpecialLocation(juce::File::currentApplicationFile).getChildFile("Contents/Resources");
#else
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
#endif
    if (folder.isDirectory())
        return folder.getFullPathName().toStdString();
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
}

std::string getDefaultLanguage()
{
    return defaultLanguageFor(getInstallFolder());
}

std::string joinPath(std::string base, const std::string& part)
{
    if (base.empty() || (base.back() != '/' && base.back() != '\\'))
        base += static_cast<char>(juce::File::getSeparatorChar());
    return base + part;
}
