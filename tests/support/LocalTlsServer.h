#pragma once

#include "support/ScopedTempFolder.h"

#include <juce_core/juce_core.h>

// A real HTTPS server on 127.0.0.1 for network tests: Debian's `openssl s_server` serving the
// files of a folder, with a certificate for 127.0.0.1 made afresh by the test (so no system
// trusts it). Stopped with the object.
class LocalTlsServer
{
public:
    LocalTlsServer();
    ~LocalTlsServer();

    // False (with the reason) when the certificate or the server could not be made.
    bool isRunning() const { return failure.isEmpty(); }
    juce::String getFailure() const { return failure; }
    juce::String getRoot() const { return "https://127.0.0.1:" + juce::String(port); }
    juce::File getCertificate() const { return folder.get().getChildFile("cert.pem"); }

    // Serves `body` at `path` (which starts with "/").
    void serve(const juce::String& path, const std::string& body);

private:
    juce::File servedFolder() const { return folder.get().getChildFile("served"); }

    ScopedTempFolder folder;
    juce::ChildProcess server;
    int port = 0;
    juce::String failure;
};
