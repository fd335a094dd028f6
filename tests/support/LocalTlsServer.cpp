/*
 * Uses the openssl program twice: first to make a self-signed certificate and its key in a
 * temporary folder, then as a server process that hands out the files serve writes. Each step of
 * the constructor needs the one before it. The first that fails leaves its reason in failure and
 * ends the construction without an exception, so a test has to ask isRunning before it connects.
 */
#include "support/LocalTlsServer.h"

namespace
{
// Port 0 lets the system choose a free port. The probe is closed again so that openssl can bind
// that number; 0 means that none was found.
int findFreePort()
{
    juce::StreamingSocket probe;
    if (!probe.createListener(0, "127.0.0.1"))
        return 0;
    const int port = probe.getBoundPort();
    probe.close();
    return port;
}

bool acceptsConnections(int port)
{
    juce::StreamingSocket socket;
    // This checks only that a TCP connection opens; no TLS handshake takes place.
    return socket.connect("127.0.0.1", port, 200);
}
} // namespace

LocalTlsServer::LocalTlsServer()
{
    const auto key = folder.get().getChildFile("key.pem").getFullPathName();
    juce::ChildProcess makeCertificate;
    // -nodes leaves the key unencrypted, so the server can start without asking for a passphrase.
    // The address stands in subjectAltName because clients check an IP address against that field.
    if (!makeCertificate.start(juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                   "-keyout", key, "-out", getCertificate().getFullPathName(), "-days",
                                                   "2", "-subj", "/CN=127.0.0.1", "-addext",
                                                   "subjectAltName=IP:127.0.0.1,DNS:localhost" },
                               juce::ChildProcess::wantStdErr)
        || !makeCertificate.waitForProcessToFinish(60000) || makeCertificate.getExitCode() != 0
        || !getCertificate().existsAsFile())
    {
        failure = "openssl could not make a certificate: " + makeCertificate.readAllProcessOutput();
        return;
    }

    // The folder must exist before env -C can enter it. The certificate and key are passed as full
    // paths because the working folder changes.
    servedFolder().createDirectory();
    port = findFreePort();
    // s_server -WWW answers "GET /x" with the file x below its working folder.
    if (port == 0
        || !server.start(juce::StringArray { "env", "-C", servedFolder().getFullPathName(), "openssl", "s_server",
                                             "-quiet", "-accept", "127.0.0.1:" + juce::String(port), "-cert",
                                             getCertificate().getFullPathName(), "-key", key, "-WWW" },
                         0))
    {
        failure = "openssl s_server could not be started";
        return;
    }
    // The process runs before it listens, so connections are tried until one succeeds, the process
    // ends or 20 seconds pass.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (!acceptsConnections(port))
    {
        if (!server.isRunning() || juce::Time::getMillisecondCounter() > deadline)
        {
            failure = "openssl s_server did not listen on port " + juce::String(port);
            return;
        }
        juce::Thread::sleep(20);
    }
}

LocalTlsServer::~LocalTlsServer()
{
    if (server.isRunning())
        server.kill();
}

void LocalTlsServer::serve(const juce::String& path, const std::string& body)
{
    // getChildFile would take a path with a leading slash as absolute and leave the served folder;
    // "/a/b.txt" becomes a/b.txt below it.
    const auto file = servedFolder().getChildFile(path.trimCharactersAtStart("/"));
    file.getParentDirectory().createDirectory();
    file.replaceWithData(body.data(), body.size());
}
