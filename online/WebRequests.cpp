/*
 * Runs blocking GET requests that another thread can abort. Each request registers its stream
 * through a Tracked object before connecting, and cancelAll() cancels the registered streams and
 * bars later ones for good. File URLs are read directly and are not tracked. fetchText() reports
 * failures by exception, canConnect() by false.
 */
#include "online/WebRequests.h"

#include <algorithm>
#include <stdexcept>

namespace
{
[[noreturn]] void fail(const juce::URL& url, const juce::String& reason)
{
    throw std::runtime_error(("GET " + url.toString(false) + ": " + reason).toStdString());
}

juce::String readLocalFile(const juce::URL& url, size_t maxBytes)
{
    const auto file = url.getLocalFile();
    if (!file.existsAsFile())
        fail(url, "no such file");
    if (static_cast<juce::uint64>(file.getSize()) > maxBytes)
        fail(url, "larger than " + juce::String(maxBytes) + " bytes");
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        fail(url, "file could not be read");
    return juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
}
} // namespace

WebRequests::Tracked::Tracked(WebRequests& owner, juce::WebInputStream& s) : requests(owner), stream(s)
{
    // cancelAll() takes the same lock, so a stream is either in the list in time to be cancelled
    // or sees the flag and never connects.
    const std::lock_guard guard(requests.lock);
    active = !requests.cancelled;
    if (active)
        requests.running.push_back(&stream);
}

WebRequests::Tracked::~Tracked()
{
    const std::lock_guard guard(requests.lock);
    auto& running = requests.running;
    running.erase(std::remove(running.begin(), running.end(), &stream), running.end());
}

void WebRequests::cancelAll()
{
    // Held during the cancel calls too: ~Tracked() has to wait for it, so no stream is destroyed
    // while it is being cancelled.
    const std::lock_guard guard(lock);
    cancelled = true;
    for (auto* stream : running)
        stream->cancel();
}

bool WebRequests::canConnect(const juce::URL& url, int timeoutMs)
{
    if (url.isLocalFile())
        return url.getLocalFile().exists();

    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(timeoutMs);
    // Declared after the stream and so destroyed before it, which takes the pointer off the list
    // while it is still valid.
    const Tracked tracked(*this, stream);
    if (!tracked.active)
        return false;
    return stream.connect(nullptr) && !stream.isError();
}

juce::String WebRequests::fetchText(const juce::URL& url, int timeoutMs, size_t maxBytes)
{
    if (url.isLocalFile())
        return readLocalFile(url, maxBytes);

    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(timeoutMs);
    const Tracked tracked(*this, stream);
    if (!tracked.active)
        fail(url, "cancelled");

    if (!stream.connect(nullptr) || stream.isError())
        fail(url, "no connection");
    const int status = stream.getStatusCode();
    if (status < 200 || status > 299)
        fail(url, "HTTP status " + juce::String(status));
    // Refuses early when the server states a length. An unknown length is -1 and passes, so the
    // loop below counts as well.
    if (stream.getTotalLength() > static_cast<juce::int64>(maxBytes))
        fail(url, "larger than " + juce::String(maxBytes) + " bytes");

    juce::MemoryOutputStream body;
    char buffer[8192];
    while (!stream.isExhausted())
    {
        const int n = stream.read(buffer, sizeof(buffer));
        if (n <= 0)
            break;
        // Tested before the write, so the body never outgrows the limit: with maxBytes 10000 and
        // 8192 bytes held, a block of 1808 fits and 1809 fails.
        if (body.getDataSize() + static_cast<size_t>(n) > maxBytes)
            fail(url, "larger than " + juce::String(maxBytes) + " bytes");
        body.write(buffer, static_cast<size_t>(n));
    }
    if (stream.isError())
        fail(url, "transfer broken off");
    return juce::String::createStringFromData(body.getData(), static_cast<int>(body.getDataSize()));
}
