/*
 * Answers HTTP requests on one background thread, one connection after another, from a table of
 * responses that the test fills. The constructor binds the port and starts the thread, run accepts
 * connections, and serve reads a request, counts its path and writes the stored response. The test
 * and the server thread share the table and the counts, so both are used under the lock.
 */
#include "support/LocalHttpServer.h"

#include <stdexcept>

LocalHttpServer::LocalHttpServer(int requestedPort) : juce::Thread("LocalHttpServer")
{
    if (!listener.createListener(requestedPort, "127.0.0.1"))
        throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1:" + std::to_string(requestedPort));
    // With a requested port of 0 the system chooses one, so the real number has to be read back.
    port = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    // The exit flag is set before the listener closes, so that the loop ends instead of waiting on
    // a closed socket. The thread must be gone before the members it uses are destroyed.
    signalThreadShouldExit();
    listener.close();
    stopThread(5000);
}

void LocalHttpServer::setResponse(const juce::String& path, Response response)
{
    const std::lock_guard guard(lock);
    responses[path] = std::move(response);
}

int LocalHttpServer::getRequestCount(const juce::String& path) const
{
    const std::lock_guard guard(lock);
    const auto it = requestCounts.find(path);
    return it == requestCounts.end() ? 0 : it->second;
}

void LocalHttpServer::run()
{
    while (!threadShouldExit())
    {
        // The short wait bounds how long a request to stop goes unnoticed.
        if (listener.waitUntilReady(true, 50) != 1)
            continue;
        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve(std::move(connection));
    }
}

void LocalHttpServer::serve(std::unique_ptr<juce::StreamingSocket> connection)
{
    juce::MemoryOutputStream request;
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    // A request may arrive in pieces, so reading goes on to the blank line that ends its headers.
    // After two seconds whatever has arrived is handled as the request.
    while (!request.toString().contains("\r\n\r\n") && juce::Time::getMillisecondCounter() < deadline
           && !threadShouldExit())
    {
        if (connection->waitUntilReady(true, 50) != 1)
            continue;
        char buffer[1024];
        const int n = connection->read(buffer, sizeof(buffer), false);
        if (n <= 0)
            return;
        request.write(buffer, static_cast<size_t>(n));
    }

    // "GET /path HTTP/1.1"
    const auto path = request.toString()
                          .upToFirstOccurrenceOf("\r\n", false, false)
                          .fromFirstOccurrenceOf(" ", false, false)
                          .upToLastOccurrenceOf(" ", false, false);
    Response response { 404, {}, true };
    {
        const std::lock_guard guard(lock);
        // Unknown and silent paths are counted too. A query belongs to the key: "GET /a?x=1
        // HTTP/1.1" counts for "/a?x=1".
        ++requestCounts[path];
        if (const auto it = responses.find(path); it != responses.end())
            response = it->second;
        if (!response.answers)
        {
            // Destroying the socket would close the connection, and the client would see an end
            // instead of silence.
            silentConnections.push_back(std::move(connection));
            return;
        }
    }

    const juce::String head = "HTTP/1.1 " + juce::String(response.status)
                              + " Test\r\nContent-Type: text/plain\r\nContent-Length: "
                              + juce::String(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string reply = head.toStdString() + response.body;
    connection->write(reply.data(), static_cast<int>(reply.size()));
}
