/*
 * Points the shared application properties at a file in the temporary folder, and closes them in
 * the destructor body, while the folder member still exists.
 */
#include "support/TemporarySettings.h"

#include "foundation/AppSettings.h"

TemporarySettings::TemporarySettings()
{
    auto options = makeSettingsOptions();
    options.folderName = folder.get().getFullPathName();
    options.millisecondsBeforeSaving = -1; // nothing needs to reach the disk
    getAppProperties().setStorageParameters(options);
}

TemporarySettings::~TemporarySettings()
{
    getAppProperties().closeFiles();
}

juce::PropertiesFile& TemporarySettings::get()
{
    return *getAppProperties().getUserSettings();
}
