#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/SlotSets.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

// Where users keep their files: a user folder named with letters beyond ASCII (as Windows makes
// "C:\Users\Jürgen"), and one nested so deep that the library's paths pass the 260 characters
// that old Windows calls stop at. The library, its copies and its slot record are written and
// read back there, by a second library object as by the next start.

namespace
{
void ok(const juce::Result& result)
{
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
}
} // namespace

TEST(LibraryPaths, AUserFolderBeyondASCIIOrPastTheOldPathLimitHoldsTheLibrary)
{
    // "Jürgen 音 ☃"
    const juce::String user = juce::CharPointer_UTF8("J\xc3\xbcrgen \xe9\x9f\xb3 \xe2\x98\x83");
    juce::String nested;
    for (int level = 1; level <= 10; ++level)
        nested += "Nested folder " + juce::String(level) + "/";
    const struct
    {
        const char* what;
        juce::String userFolder;
    } cases[] = { { "beyond ASCII", user }, { "past 260 characters", user + "/" + nested } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScopedTempFolder temp;
        const LibraryFolders folders(
            temp.get().getChildFile(c.userFolder).getChildFile("Documents").getChildFile("Cabvault for VT-60CX+"));
        // "Größe 4x12", in a source folder of the same user.
        const auto source = writeTestWav(temp.get()
                                             .getChildFile(c.userFolder)
                                             .getChildFile("Downloads")
                                             .getChildFile(juce::CharPointer_UTF8("Gr\xc3\xb6\xc3\x9f"
                                                                                  "e 4x12.wav")));
        ASSERT_TRUE(source.existsAsFile());
        {
            juce::UndoManager undoManager { 10, 1 };
            IRLibrary library(folders, undoManager);
            ok(library.deserialize());
            ok(library.importFiles({ source }, -1, {}, {}));
            SlotSetStore sets(folders);
            ok(sets.load());
            ok(sets.noteLoaded(50, "Grosse 4x12", { SlotSource::Kind::library, "x.wav" }));
        }

        juce::UndoManager undoManager { 10, 1 };
        IRLibrary library(folders, undoManager);
        ok(library.deserialize());
        ASSERT_EQ(library.getRoot().getNumChildren(), 1);
        const auto entry = library.getRoot().getChild(0);
        EXPECT_EQ(entry[LibraryIds::name].toString(), source.getFileNameWithoutExtension());
        const auto copy = library.getFileOf(entry);
        EXPECT_TRUE(copy.existsAsFile()) << copy.getFullPathName();
        EXPECT_EQ(copy.getSize(), source.getSize());
        if (c.userFolder != user)
        {
            EXPECT_GT(copy.getFullPathName().length(), 260) << "the case shows nothing";
        }

        SlotSetStore sets(folders);
        ok(sets.load());
        EXPECT_EQ(sets.sourceOf(50, "Grosse 4x12").reference, "x.wav");
    }
}
