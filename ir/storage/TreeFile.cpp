/*
 * Reads and writes a JUCE ValueTree as a binary file so that a bad file or a broken save does not
 * cost the user the data. Reading checks the bytes before building the tree, and moves whatever
 * cannot be read aside under a new name. Writing goes to a temporary file beside the real one,
 * which replaces it once it is complete. Neither takes a lock, so callers that share a file with
 * other programs must hold one.
 */
#include "ir/storage/TreeFile.h"

#include "foundation/FileMoves.h"
#include "foundation/TextFill.h"
#include "foundation/WrittenSize.h"
#include "ir/storage/ValueTreeStreamCheck.h"

namespace
{
juce::File makeDamagedCopyName(const juce::File& file)
{
    // The time goes down to the second, so a second copy within the same second gets "-2" after
    // it, the next "-3".
    const auto base = file.getFileName() + ".corrupt-" + juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    auto copy = file.getSiblingFile(base);
    for (int number = 2; copy.exists(); ++number)
        copy = file.getSiblingFile(base + "-" + juce::String(number));
    return copy;
}
} // namespace

juce::String parseTreeData(const juce::MemoryBlock& data, const juce::Identifier& rootType, int maxDepth,
                           juce::ValueTree& root)
{
    // Checked first because JUCE's reader goes one call deeper for each nested node and gives no
    // reason when the bytes are malformed.
    if (const auto check = checkValueTreeStream(data, maxDepth); check.failed())
        return check.getErrorMessage();
    root = juce::ValueTree::readFromData(data.getData(), data.getSize());
    // The root has been assigned by now, even if it is of the wrong type, so a caller must not use
    // it unless the returned text is empty.
    if (!root.hasType(rootType))
        return "its root node is \"" + root.getType().toString() + "\", not \"" + rootType.toString() + "\"";
    return {};
}

TreeFileRead readTreeFile(const juce::File& file, const juce::Identifier& rootType, int maxDepth,
                          const juce::String& what)
{
    // A missing file is a normal first start, not a problem: the result holds an invalid root and
    // no message.
    if (!file.exists())
        return {};

    juce::ValueTree root;
    juce::String why;
    juce::MemoryBlock data;
    // A folder of this name exists but is not a file; it is reported and moved aside like damaged
    // data.
    if (!file.existsAsFile())
        why = "it is not a file";
    else if (!file.loadFileAsData(data))
        why = "it could not be opened";
    else
        why = parseTreeData(data, rootType, maxDepth, root);
    if (why.isEmpty())
        return { root, {}, {} };

    const auto copy = makeDamagedCopyName(file);
    const auto moved = moveReplacing(file, copy);
    auto problem =
        fillIn(TRANS("The %1 file \"%2\" could not be read (%3)."), { what, file.getFullPathName(), why }) + " ";
    if (moved.wasOk())
        problem << fillIn(TRANS("It was moved to \"%1\" and a new %2 was started."), { copy.getFullPathName(), what });
    else
        problem << fillIn(TRANS("It could not be moved aside (%1), so changes to the new %2 are not saved."),
                          { moved.getErrorMessage(), what });
    // The last value tells the owner whether it may write at the old path. It is false when the
    // unreadable file is still there, and SlotSetStore then stops saving.
    return { {}, problem, moved.wasOk() ? copy : juce::File(), moved.wasOk() };
}

juce::MemoryBlock writeTreeToMemory(const juce::ValueTree& root)
{
    juce::MemoryOutputStream content;
    root.writeToStream(content);
    return content.getMemoryBlock();
}

juce::Result writeTreeFile(const juce::ValueTree& root, const juce::File& file, const juce::String& what)
{
    return writeTreeFile(writeTreeToMemory(root), file, what);
}

juce::Result writeTreeFile(const juce::MemoryBlock& content, const juce::File& file, const juce::String& what)
{
    // In the same folder, and so normally on the same volume, which lets the move be a plain
    // rename. The name is fixed, so two writers at once would spoil each other's file.
    const auto temporary = file.getSiblingFile(file.getFileName() + ".saving");
    const auto fail = [&](const juce::String& why) {
        temporary.deleteFile();
        return juce::Result::fail(
            fillIn(TRANS("Saving the %1 to \"%2\" failed: %3"), { what, file.getFullPathName(), why }));
    };

    // A leftover must go first: JUCE's FileOutputStream appends to an existing file, and the old
    // bytes would stay in front of the new ones.
    if (!temporary.deleteFile())
        return fail(
            fillIn(TRANS("the old temporary file \"%1\" could not be removed"), { temporary.getFullPathName() }));
    // Whole and on the disk before the rename makes it the real file. The stream is closed before
    // a failed file is removed (an open file cannot be removed everywhere).
    const auto written = [&] {
        const auto bytesMeant = static_cast<juce::int64>(content.getSize());
        juce::FileOutputStream out(temporary, 16384);
        if (out.failedToOpen())
            return out.getStatus();
        if (const auto whole = writeWhole(out, content.getData(), content.getSize(), bytesMeant); whole.failed())
            return whole;
        return finishWholeFile(out, bytesMeant);
    }();
    if (written.failed())
        return fail(written.getErrorMessage());
    // Up to this step the old file is untouched, so a failure before it loses the new content but
    // not the last saved one.
    if (const auto moved = moveReplacing(temporary, file); moved.failed())
        return fail(moved.getErrorMessage());
    return juce::Result::ok();
}
