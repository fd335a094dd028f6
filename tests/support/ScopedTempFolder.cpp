/*
 * Creates a folder under a random name not yet in use, so that tests running side by side do not
 * share files.
 */
#include "support/ScopedTempFolder.h"

ScopedTempFolder::ScopedTempFolder()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("cabvault-test-"
                                              + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()),
                                          {}, false))
{
    folder.createDirectory();
}

ScopedTempFolder::~ScopedTempFolder()
{
    folder.deleteRecursively();
}
