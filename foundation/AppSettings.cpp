#include "foundation/AppSettings.h"

#include <filesystem>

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

namespace
{
std::string folderOrWorkingDirectory(const juce::File& folder)
{
    return (folder.isDirectory() ? folder : juce::File::getCurrentWorkingDirectory()).getFullPathName().toStdString();
}
} // namespace

std::string installFolderOf(const juce::File& executable)
{
    // Links resolved: a program started through one (/usr/bin/cabvault) finds the files beside its real file.
    std::error_code error;
    const auto real = std::filesystem::canonical(executable.getFullPathName().toStdString(), error);
    return folderOrWorkingDirectory(error ? executable.getParentDirectory()
                                          : juce::File(real.string()).getParentDirectory());
}

std::string getInstallFolder()
{
#if JUCE_MAC
    return folderOrWorkingDirectory(
        juce::File::getSpecialLocation(juce::File::currentApplicationFile).getChildFile("Contents/Resources"));
#elif JUCE_LINUX
    // JUCE names the executable after the command that started it, a bare name when the shell
    // found the program on PATH; the kernel's link names the real file.
    return installFolderOf(juce::File("/proc/self/exe"));
#else
    return installFolderOf(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
#endif
}

std::string joinPath(std::string base, const std::string& part)
{
    if (base.empty() || (base.back() != '/' && base.back() != '\\'))
        base += static_cast<char>(juce::File::getSeparatorChar());
    return base + part;
}
