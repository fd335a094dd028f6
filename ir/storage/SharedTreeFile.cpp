/*
 * Remembers the bytes of a tree file as last read or written, to notice when another program
 * changes it. mayHaveChanged compares only size, time and identity; readIfChanged compares the
 * bytes and parses the file only if they differ. These functions do not take `lock` themselves.
 */
#include "ir/storage/SharedTreeFile.h"

#include "foundation/FileIdentity.h"

SharedTreeFile::SharedTreeFile(juce::File treeFile, const juce::File& lockFile, juce::Identifier type, int depth,
                               juce::String description)
    : file(std::move(treeFile)),
      rootType(std::move(type)),
      maxDepth(depth),
      what(std::move(description)),
      lock(lockFile)
{}

SharedTreeFile::Stamp SharedTreeFile::stampNow() const
{
    if (!file.existsAsFile())
        return {};
    return { true, file.getSize(), file.getLastModificationTime().toMilliseconds(), fileIdentity(file) };
}

void SharedTreeFile::remember(juce::MemoryBlock content)
{
    known = std::move(content);
    stamp = stampNow();
}

TreeFileRead SharedTreeFile::read()
{
    juce::MemoryBlock content;
    const bool present = file.existsAsFile() && file.loadFileAsData(content);
    // Reads the file a second time, so `known` matches the tree only if nobody writes in between.
    auto result = readTreeFile(file, rootType, maxDepth, what);
    // A damaged file has been moved aside: there is no file now.
    if (present && result.problem.isEmpty())
        remember(std::move(content));
    else
    {
        known.reset();
        stamp = stampNow();
    }
    return result;
}

std::optional<TreeFileRead> SharedTreeFile::readIfChanged()
{
    juce::MemoryBlock content;
    const bool present = file.existsAsFile() && file.loadFileAsData(content);
    // Unchanged means the same bytes, or still no file where none was known. The stamp is renewed,
    // so that a file rewritten with equal bytes stops counting as changed.
    if (present ? (known && *known == content) : !known)
    {
        stamp = stampNow();
        return std::nullopt;
    }
    return read();
}

juce::Result SharedTreeFile::write(const juce::ValueTree& root)
{
    return write(writeTreeToMemory(root));
}

juce::Result SharedTreeFile::write(juce::MemoryBlock content)
{
    const auto written = writeTreeFile(content, file, what);
    // After a failed write the old bytes and stamp stay, so a file altered by it still shows as
    // changed.
    if (written.wasOk())
        remember(std::move(content));
    return written;
}

bool SharedTreeFile::mayHaveChanged() const
{
    return stampNow() != stamp;
}
