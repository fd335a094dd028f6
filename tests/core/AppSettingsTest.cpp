/*
 * Tests language and settings handling with real files in temporary folders and with JUCE's
 * translation table, which the whole process shares. Table-driven tests run one body for each
 * case, and most name the failing case through SCOPED_TRACE. Where saving matters, a second
 * PropertiesFile reads the file again, so the check sees the disk and not the memory of the first
 * object.
 */
#include "foundation/AppSettings.h"
#include "foundation/Language.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
const juce::String sep = juce::File::getSeparatorString();

// A Japanese translation of one text, in JUCE's translation file format.
const juce::String japaneseText = juce::CharPointer_UTF8("IRデータが無効です。");
// The quoted text on the left is the key that juce::translate() looks up, so it has to equal the
// text the tests ask for.
const juce::String japaneseTranslation = "language: Japanese\n"
                                         "countries: jp\n"
                                         "\n"
                                         "\"Invalid IR data.\" = \""
                                         + japaneseText + "\"\n";

// Without this reset the Japanese texts of one test would leak into the next. Being a destructor,
// it also runs when a failed ASSERT leaves the test early.
struct ClearTranslationAfterwards
{
    ~ClearTranslationAfterwards() { juce::LocalisedStrings::setCurrentMappings(nullptr); }
};
} // namespace

// The expected values use `sep` only where a separator has to be added. One that is already there
// is kept, even if it is the other system's.
TEST(AppSettings, JoinPathAddsOneSeparatorBeforeEachPart)
{
    struct Case
    {
        std::string joined;
        juce::String expected;
    };
    const std::vector<Case> cases = {
        { joinPath("base", "part"), "base" + sep + "part" },
        { joinPath("base/", "part"), "base/part" },   // already ends in a slash
        { joinPath("base\\", "part"), "base\\part" }, // or a backslash
        { joinPath("", "part"), sep + "part" },       // an empty base gives a leading separator
        { joinPath("base", "Localization", "strings.trans"), "base" + sep + "Localization" + sep + "strings.trans" },
        { joinPath("base", "", "x"), "base" + sep + "x" }, // an empty part leaves one separator
    };
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(c.joined), c.expected);
}

// The name, suffix and folder decide where the settings file lies, so changing them would leave
// the settings of existing users unfound.
TEST(AppSettings, SettingsOptionsOfThisProgram)
{
    const auto options = makeSettingsOptions();
    EXPECT_EQ(options.applicationName, "Cabvault for VT-60CX+");
    EXPECT_EQ(options.filenameSuffix, "settings");
    EXPECT_TRUE(options.folderName.isEmpty());
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    // A changed value may wait three seconds before it is written, so the tests below save
    // explicitly or destroy the object before they read the file again.
    EXPECT_EQ(options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.processLock, nullptr);
    // JUCE puts the dot before the suffix itself.
    EXPECT_EQ(options.getDefaultFile().getFileName(), "Cabvault for VT-60CX+.settings");
}

// A damaged file has to act like a missing one: reads give the fallback, a language is settled as
// on a first start, and saving works again.
TEST(AppSettings, AnUnreadableSettingsFileGivesDefaults)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
    };
    // MemoryBlock copies the bytes, so the list need not outlive the call.
    const auto bytes = [](std::initializer_list<uint8_t> b) { return juce::MemoryBlock(std::data(b), b.size()); };
    const auto text = [](const char* t) { return juce::MemoryBlock(t, std::strlen(t)); };
    const std::vector<Case> cases = {
        { "plain garbage", text("this is not a settings file \x01\x02") },
        { "truncated XML", text("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"settingLanguage\" val") },
        { "XML of another kind", text("<OTHER><VALUE name=\"settingLanguage\" val=\"ja\"/></OTHER>") },
        { "binary marker, then a huge count and nothing",
          bytes({ 'P', 'R', 'O', 'P',                                    // the binary format's marker
                  0xFF, 0xFF, 0xFF, 0x7F }) },                           // number of values: 2^31 - 1, none follow
        { "compressed marker, then garbage", bytes({ 'C', 'P', 'R', 'P', // the compressed format's marker
                                                     0x13, 0x37, 0xDE, 0xAD, 0xBE, 0xEF }) }, // not a gzip stream
        { "empty file", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a file repaired by one case is not read by the next.
        const ScopedTempFolder folder;
        const auto file = folder.get().getChildFile("Cabvault for VT-60CX+.settings");
        ASSERT_TRUE(file.replaceWithData(c.content.getData(), c.content.getSize()));

        juce::PropertiesFile settings(file, makeSettingsOptions());
        // The XML of another kind holds "ja" under this key, so a reader that ignored the wrong
        // root element would fail here.
        EXPECT_EQ(settings.getValue(SettingKeys::settingLanguage, noLanguageChosen), noLanguageChosen);
        EXPECT_TRUE(settings.getBoolValue(SettingKeys::notifyNewApp, true));
        // The folder holds no licence file, hence English.
        EXPECT_EQ(settleLanguage(settings, folder.get().getFullPathName().toStdString()), "en");

        // The next save replaces the unreadable file with a readable one.
        ASSERT_TRUE(settings.save());
        const juce::PropertiesFile reread(file, makeSettingsOptions());
        EXPECT_EQ(reread.getValue(SettingKeys::language), "en");
    }
}

// A chosen language wins over the licence, and without a choice the licence decides between "ja"
// and "en". The language and the texts are checked apart because they can differ: in the second
// case the language is "ja" while the texts stay English for lack of a translation file.
TEST(AppSettings, LanguageOfARun)
{
    struct Case
    {
        const char* name;
        bool licencePresent;
        bool translationPresent;
        const char* settingLanguage; // null: never chosen
        std::string expectedLanguage;
        bool expectJapaneseTexts;
    };
    const std::vector<Case> cases = {
        { "first start, Japanese installation", true, true, nullptr, "ja", true },
        { "first start, Japanese installation without translation", true, false, nullptr, "ja", false },
        { "first start, no licence: English even with a translation", false, true, nullptr, "en", false },
        { "chosen English overrides the licence", true, true, "en", "en", false },
        { "chosen Japanese without the licence", false, true, "ja", "ja", true },
        { "another chosen value is kept unchanged", true, true, "fr", "fr", false },
        { "an empty choice is a choice", true, true, "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case starts without the translation of the one before.
        const ClearTranslationAfterwards clear;
        const ScopedTempFolder install;
        const auto translation = install.get().getChildFile("Localization/strings.trans");
        if (c.licencePresent)
        {
            ASSERT_TRUE(install.get().getChildFile("licence_jp.rtf").replaceWithText("{\\rtf1 licence}"));
        }
        if (c.translationPresent)
        {
            // create() also makes the missing Localization folder.
            ASSERT_TRUE(translation.create().ok() && translation.replaceWithText(japaneseTranslation));
        }

        const auto settingsFile = install.get().getChildFile("test.settings");
        {
            // The inner block destroys this object before the file is read again; its destructor
            // writes the changes still pending.
            juce::PropertiesFile settings(settingsFile, makeSettingsOptions());
            // Null leaves the key absent, which is not the same as an empty value: the first cases
            // fall back on the licence, while the last keeps its empty choice.
            if (c.settingLanguage != nullptr)
                settings.setValue(SettingKeys::settingLanguage, juce::String(c.settingLanguage));
            // Matches no expected language, so the checks fail if settleLanguage() leaves the old
            // value in place.
            settings.setValue(SettingKeys::language, "stale"); // from an earlier run

            const auto folder = install.get().getFullPathName().toStdString();
            const auto language = settleLanguage(settings, folder);
            EXPECT_EQ(language, c.expectedLanguage);
            // The fallback differs from every expected value, so a missing key cannot pass for the
            // empty language.
            EXPECT_EQ(settings.getValue(SettingKeys::language, "<absent>").toStdString(), c.expectedLanguage);
            EXPECT_EQ(applyTranslation(language, folder), c.expectJapaneseTexts);
        }

        const auto expectedText = c.expectJapaneseTexts ? japaneseText : juce::String("Invalid IR data.");
        // Without a translation in force, juce::translate() returns the text it was given.
        EXPECT_EQ(juce::translate("Invalid IR data."), expectedText);

        // The language of the run reaches the file.
        const juce::PropertiesFile reread(settingsFile, makeSettingsOptions());
        EXPECT_EQ(reread.getValue(SettingKeys::language, "<absent>").toStdString(), c.expectedLanguage);
    }
}

TEST(AppSettings, EnglishClearsAnEarlierTranslation)
{
    const ClearTranslationAfterwards clear;
    const ScopedTempFolder install;
    const auto translation = install.get().getChildFile("Localization/strings.trans");
    ASSERT_TRUE(translation.create().ok() && translation.replaceWithText(japaneseTranslation));
    const auto folder = install.get().getFullPathName().toStdString();

    // These two checks make sure that a translation is in force; otherwise the English checks
    // below would pass with nothing to clear.
    ASSERT_TRUE(applyTranslation("ja", folder));
    ASSERT_NE(juce::translate("Invalid IR data."), "Invalid IR data.");
    // The translation file is still in the folder, so the language alone has to switch it off.
    EXPECT_FALSE(applyTranslation("en", folder));
    EXPECT_EQ(juce::translate("Invalid IR data."), "Invalid IR data.");
}

TEST(AppSettings, InstallFolderIsTheExecutablesFolder)
{
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    EXPECT_EQ(juce::String(getInstallFolder()), executable.getParentDirectory().getFullPathName());
    EXPECT_EQ(getDefaultLanguage(), "en"); // no licence beside the test executable
}

// The program lies in lib/cabvault, and bin holds three links that lead to it: one relative, one
// absolute, and one that points to another link. Each has to give lib/cabvault, not bin.
TEST(AppSettings, InstallFolderIsFoundThroughLinks)
{
    // Fault: a program started through /usr/bin/cabvault looked for its files in /usr/bin.
    const ScopedTempFolder root;
    const auto program = root.get().getChildFile("lib/cabvault/cabvault");
    // An empty file will do, as paths are resolved but nothing is run.
    ASSERT_TRUE(program.create().ok());
    const auto bin = root.get().getChildFile("bin");
    ASSERT_TRUE(bin.createDirectory().ok());
    // Gives an empty File when the link cannot be made, so that the test can be skipped on a
    // system that forbids links instead of failing.
    const auto link = [&](const char* name, const juce::String& target) {
        const auto file = bin.getChildFile(name);
        std::error_code error;
        std::filesystem::create_symlink(target.toStdString(), file.getFullPathName().toStdString(), error);
        return error ? juce::File() : file;
    };
    // A relative target is read from the link's folder, as the package's links are.
    const auto relative = link("relative", "../lib/cabvault/cabvault");
    const auto absolute = link("absolute", program.getFullPathName());
    // Points to the link "absolute" and not to the program, so two links have to be followed.
    const auto chained = link("chained", absolute.getFullPathName());
    if (relative == juce::File() || absolute == juce::File() || chained == juce::File())
        GTEST_SKIP() << "this system does not let the test make symbolic links";

    const auto expected = program.getParentDirectory().getFullPathName();
    // `program` itself is in the list to cover a start without any link.
    for (const auto& start : { program, relative, absolute, chained })
        EXPECT_EQ(juce::String(installFolderOf(start)), expected) << start.getFullPathName();
    // Nothing exists at this path, so it cannot be resolved; the expected answer is then the
    // working directory, not the folder named in the path.
    EXPECT_EQ(juce::String(installFolderOf(root.get().getChildFile("gone/cabvault"))),
              juce::File::getCurrentWorkingDirectory().getFullPathName());
}
