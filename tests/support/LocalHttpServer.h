#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// A minimal HTTP/1.1 server on 127.0.0.1 for network tests; one request per connection.
// Unknown paths get 404 with an empty body.
class LocalHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        bool answers = true; // false: accept the request and never reply
    };

    // Listens on a free port, or on the given one (to come back where an earlier server was).
    explicit LocalHttpServer(int port = 0);
    ~LocalHttpServer() override;

    int getPort() const { return port; }
    juce::String getRoot() const { return "http://127.0.0.1:" + juce::String(port); }

    void setResponse(const juce::String& path, Response response);
    int getRequestCount(const juce::String& path) const;

private:
    void run() override;
    void serve(std::unique_ptr<juce::StreamingSocket> connection);

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    std::map<juce::String, Response> responses;
    std::map<juce::String, int> requestCounts;
    std::vector<std::unique_ptr<juce::StreamingSocket>> silentConnections;
};
