#include "ir/storage/IRPoolDatabase.h"

#include "ir/storage/FileTransfer.h"
#include "ir/storage/IRPoolNodes.h"
#include "ir/storage/TextFill.h"
#include "ir/storage/ValueTreeStreamCheck.h"

namespace
{
// Why the file is not a library, or an empty text when `root` holds one.
juce::String parse(const juce::File& databaseFile, juce::ValueTree& root)
{
    if (!databaseFile.existsAsFile())
        return "it is not a file";
    juce::MemoryBlock data;
    if (!databaseFile.loadFileAsData(data))
        return "it could not be opened";
    if (const auto check = checkValueTreeStream(data, maxPoolDepth); check.failed())
        return check.getErrorMessage();
    root = juce::ValueTree::readFromData(data.getData(), data.getSize());
    if (!root.hasType(IRPoolIds::poolRoot))
        return "its root node is \"" + root.getType().toString() + "\", not \"PoolRoot\"";
    return {};
}

juce::File makeDamagedCopyName(const juce::File& databaseFile)
{
    const auto base = databaseFile.getFileName() + ".corrupt-" + juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    auto copy = databaseFile.getSiblingFile(base);
    for (int number = 2; copy.exists(); ++number)
        copy = databaseFile.getSiblingFile(base + "-" + juce::String(number));
    return copy;
}
} // namespace

PoolDatabaseRead readPoolDatabase(const juce::File& databaseFile)
{
    if (!databaseFile.exists())
        return {makePoolRoot(), {}, {}};

    juce::ValueTree root;
    const auto why = parse(databaseFile, root);
    if (why.isEmpty())
        return {root, {}, {}};

    const auto copy = makeDamagedCopyName(databaseFile);
    const auto moved = moveReplacing(databaseFile, copy);
    auto problem = fillIn(TRANS("The IR library file \"%1\" could not be read (%2)."), { databaseFile.getFullPathName(), why })
                   + " ";
    if (moved.wasOk())
        problem << fillIn(TRANS("It was moved to \"%1\" and a new library was started."), { copy.getFullPathName() });
    else
        problem << fillIn(TRANS("It could not be moved aside (%1), so changes to the new library are not saved."),
                          { moved.getErrorMessage() });
    return {makePoolRoot(), problem, moved.wasOk() ? copy : juce::File(), moved.wasOk()};
}

juce::Result writePoolDatabase(const juce::ValueTree& root, const juce::File& databaseFile)
{
    const auto temporary = databaseFile.getSiblingFile(databaseFile.getFileName() + ".saving");
    const auto fail = [&](const juce::String& why) {
        temporary.deleteFile();
        return juce::Result::fail(
            fillIn(TRANS("Saving the IR library to \"%1\" failed: %2"), { databaseFile.getFullPathName(), why }));
    };

    if (!temporary.deleteFile())
        return fail(fillIn(TRANS("the old temporary file \"%1\" could not be removed"), { temporary.getFullPathName() }));
    {
        juce::FileOutputStream out(temporary, 16384);
        if (out.failedToOpen())
            return fail(out.getStatus().getErrorMessage());
        root.writeToStream(out);
        out.flush(); // also syncs the file to the disk, before the rename makes it the library
        if (out.getStatus().failed())
            return fail(out.getStatus().getErrorMessage());
    }
    if (const auto moved = moveReplacing(temporary, databaseFile); moved.failed())
        return fail(moved.getErrorMessage());
    return juce::Result::ok();
}
