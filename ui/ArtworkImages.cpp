/*
 * Finds embedded pictures by resource name and hands a button its four state pictures.
 */
#include "ui/ArtworkImages.h"

#include "Artwork.h"

juce::Image loadArtwork(const juce::String& resourceName)
{
    int size = 0;
    const char* data = Artwork::getNamedResource(resourceName.toRawUTF8(), size);
    jassert(data != nullptr); // a picture the artwork tool does not draw
    if (data == nullptr)
        return {};
    // The cache recognises a picture by its data address, so repeated loads can share one decoded
    // image.
    return juce::ImageCache::getFromMemory(data, size);
}

void setButtonArtwork(PictureButton& button, const juce::String& base)
{
    button.setImages(loadArtwork(base + "_normal_png"), loadArtwork(base + "_over_png"),
                     loadArtwork(base + "_down_png"), loadArtwork(base + "_disabled_png"));
}
