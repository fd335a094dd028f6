#include "foundation/FileMoves.h"

#include "foundation/TextFill.h"

#include <filesystem>

namespace
{
#if JUCE_WINDOWS
// Half a second in all.
constexpr int busyRetries = 20;
constexpr int busyRetryMs = 25;
#endif

std::filesystem::path toPath(const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toStdString();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// `text` is a translated message with the source, the target and the system's reason.
juce::Result failure(const juce::String& text, const juce::File& source, const juce::File& target,
                     const std::error_code& error)
{
    return juce::Result::fail(
        fillIn(text, { source.getFullPathName(), target.getFullPathName(), juce::String(error.message()) }));
}
} // namespace

juce::Result moveReplacing(const juce::File& source, const juce::File& target)
{
    std::error_code error;
    std::filesystem::rename(toPath(source), toPath(target), error);
#if JUCE_WINDOWS
    // Windows can refuse to rename over a file that another program has open, even one that only
    // looks at it for a moment and shares everything (an indexer, a virus scanner, another
    // Cabvault looking at the library file's identity): such a look ends soon, so the move is
    // tried again.
    for (int attempt = 0; error && attempt < busyRetries && source.exists(); ++attempt)
    {
        juce::Thread::sleep(busyRetryMs);
        error.clear();
        std::filesystem::rename(toPath(source), toPath(target), error);
    }
#endif
    return error ? failure(TRANS("Moving \"%1\" to \"%2\" failed: %3"), source, target, error) : juce::Result::ok();
}

juce::Result copyToNewFile(const juce::File& source, const juce::File& target)
{
    std::error_code error;
    std::filesystem::copy_file(toPath(source), toPath(target), std::filesystem::copy_options::none, error);
    if (!error)
        return juce::Result::ok();
    if (error != std::errc::file_exists)
        target.deleteFile();
    return failure(TRANS("Copying \"%1\" to \"%2\" failed: %3"), source, target, error);
}

bool isSameFile(const juce::File& one, const juce::File& other)
{
    std::error_code missing;
    return one == other || std::filesystem::equivalent(toPath(one), toPath(other), missing);
}
