#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

class ServerConnection;

// The file name of the pedal picture: the last segment of its address on the update server.
juce::String getPedalPictureName();

// The pedal picture from the download cache. When the cache lacks it, the installation folder's
// copy is put into the cache first, so later starts find it there. Empty when neither holds a
// picture that decodes.
juce::Image loadPedalPicture(const ServerConnection& cache, const std::string& installFolder);
