/*
 * Serves the pedal picture by way of the download cache. An installed copy is not decoded
 * directly: it is written to the cache and read back, so both sources go through readFromCache.
 */
#include "app/PedalPicture.h"

#include "foundation/AppSettings.h"
#include "online/ServerConnection.h"

namespace
{
constexpr const char* pedalPicturePath = "/archive/FRETLUME/HFL_for_VT60CX_Plus/model_image/VT60CX_Plus.png";

bool readFromCache(const ServerConnection& cache, const juce::String& name, juce::Image& picture)
{
    juce::MemoryBlock bytes;
    if (!cache.readCacheFileData(name, bytes))
        return false;
    picture = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    return true;
}
} // namespace

juce::String getPedalPictureName()
{
    // The slash itself is left out, so the result is "VT60CX_Plus.png".
    return juce::String(pedalPicturePath).fromLastOccurrenceOf("/", false, false);
}

juce::Image loadPedalPicture(const ServerConnection& cache, const std::string& installFolder)
{
    const auto name = getPedalPictureName();
    juce::Image picture;
    if (readFromCache(cache, name, picture))
        return picture;

    const juce::File installed(joinPath(installFolder, name.toStdString()));
    if (!installed.existsAsFile())
        return {};
    juce::MemoryBlock bytes;
    // An unreadable or empty file is not written, so it leaves no empty entry in the cache.
    if (installed.loadFileAsData(bytes) && bytes.getSize() > 0)
        cache.writeCacheFile(name, [&bytes](juce::OutputStream& out) { out.write(bytes.getData(), bytes.getSize()); });
    // If nothing could be cached, `picture` stays the invalid image it was created as.
    readFromCache(cache, name, picture);
    return picture;
}
