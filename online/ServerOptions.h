#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <cstddef>

// Where and how the server connection reaches the maker's web site and update server.
struct ServerOptions
{
    // Roots (scheme, host, optional port) of the web site probed for reachability and of the
    // update server; the fixed paths are appended. Empty: no server, the program stays offline.
    juce::String webSiteUrl;
    juce::String updateServerUrl;

    // The user's application-data folder + "FL-D426"; the download cache is its "cache" folder.
    juce::File dataFolder = defaultDataFolder();

    int probeTimeoutMs = 7000;
    std::chrono::milliseconds monitorInterval { 10000 };
    int downloadTimeoutMs = 15000;
    // The list is a few hundred bytes; anything far larger is not a list.
    std::size_t maxListBytes = 256 * 1024;

    static juce::File defaultDataFolder();
};

// The server roots from the settings ("webSiteUrl", "updateServerUrl"); a root that is not
// acceptable (see isAcceptedServerRoot) is left empty, so that server is treated as absent.
ServerOptions readServerOptions(const juce::PropertySet& settings);

// HTTPS with a host; plain HTTP only on the loopback interface; or a file URL.
bool isAcceptedServerRoot(const juce::String& url);
