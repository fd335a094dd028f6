/*
 * Asks the system for the number it knows a file by: the file index on Windows, read through a
 * briefly opened handle, and JUCE's file identifier elsewhere.
 */
#include "foundation/FileIdentity.h"

#if JUCE_WINDOWS
#include "foundation/WindowsApi.h"

juce::uint64 fileIdentity(const juce::File& file)
{
    const auto handle = CreateFileW(file.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information {};
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known)
        return 0;
    // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 2
    // give 4294967298.
    return (static_cast<juce::uint64>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}
#else
juce::uint64 fileIdentity(const juce::File& file)
{
    // A stat, which opens nothing.
    return file.getFileIdentifier();
}
#endif
