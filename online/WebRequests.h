#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

// Blocking web requests that another thread can abort, so shutting the connection down never
// waits for a slow or silent server. File URLs are read from disk.
class WebRequests
{
public:
    // True if a connection to url could be opened, whatever HTTP status it answered with.
    bool canConnect(const juce::URL& url, int timeoutMs);

    // The body of a successful GET (status 2xx, received whole) as text. Throws
    // std::runtime_error naming the URL and the reason when the request fails, is cancelled,
    // or the body is longer than maxBytes.
    juce::String fetchText(const juce::URL& url, int timeoutMs, size_t maxBytes);

    // Aborts the running requests; every later request fails at once.
    void cancelAll();

private:
    // Registers a stream for cancelAll() while it runs; inactive once requests are cancelled.
    struct Tracked
    {
        Tracked(WebRequests& owner, juce::WebInputStream& stream);
        ~Tracked();
        WebRequests& requests;
        juce::WebInputStream& stream;
        bool active = false;
    };

    std::mutex lock;
    std::vector<juce::WebInputStream*> running;
    bool cancelled = false;
};
