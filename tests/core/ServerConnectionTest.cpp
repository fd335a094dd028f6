/*
 * Runs ServerConnection against local HTTP and TLS servers, a file URL or no server, and checks
 * the states it reports, the version record it holds and the list it caches. The fixture's start()
 * builds a connection with short time-outs, registers a Recorder and only then starts it, so the
 * history begins with the first state. Results arrive while the test is running, so tests poll
 * with a limit before they read the record or the Recorder's counters. stopConnection() undoes
 * this, and TearDown calls it again for tests that end early. The cache lies in a temporary folder
 * that outlives each connection, so a second start in the same test finds what the first one left.
 */
#include "online/ServerConnection.h"
#include "online/AppVersionList.h"
#include "online/UpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"
#include "support/ScopedTempFolder.h"
#include "support/Watchdog.h"

#include "foundation/AppSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace
{
const juce::String listPath = "/archive/FRETLUME/Cabvault_for_VT60CX_Plus/AppVersion.lst";

// The other app comes first and has the higher version, so a lookup that took the first entry or
// the highest number would fail the tests.
std::string listWith(const std::string& windowsVersion)
{
    return R"({"apps": [{"appName": "Other editor", "appVersionWin": "9.0.0.0", "appVersionMac": "9.0.0.0"},
                        {"appName": "Pedalforge", "appVersionWin": ")"
           + windowsVersion + R"(", "appVersionMac": "1.0.0.1"}]})";
}

// Records what the connection tells its listeners and runs the new-version check the way the
// program's listener does, counting the notices it would raise.
class Recorder : public ConnectionListener
{
public:
    explicit Recorder(ServerConnection& c) : connection(c) {}

    void connectionStateChanged(ServerStatus state) override
    {
        const std::lock_guard guard(lock);
        states.push_back(state);
    }

    void appVersionListUpdated() override
    {
        const bool due = shouldNotifyNewAppVersion(settings, connection.getAppRecord(), "1.0.0.16");
        const std::lock_guard guard(lock);
        ++listUpdates;
        notices += due ? 1 : 0;
    }

    // Returns a copy made under the lock, so the caller can compare it while further states are
    // being added.
    std::vector<ServerStatus> getStates() const
    {
        const std::lock_guard guard(lock);
        return states;
    }

    int getListUpdates() const
    {
        const std::lock_guard guard(lock);
        return listUpdates;
    }

    int getNotices() const
    {
        const std::lock_guard guard(lock);
        return notices;
    }

    // Each Recorder starts with an empty set, so nothing kept here carries over from one start()
    // to the next.
    juce::PropertySet settings;

private:
    ServerConnection& connection;
    mutable std::mutex lock;
    std::vector<ServerStatus> states;
    int listUpdates = 0;
    int notices = 0;
};

// Tests the predicate before the clock, so it runs at least once and a success on the last poll
// still counts. Polling every 5 ms can miss a condition that holds only briefly, so wait for one
// that lasts.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class ServerConnectionTest : public ::testing::Test
{
protected:
    // Both addresses share one root, so a single local server answers the probes at "/" and the
    // download at listPath. An empty root means that no server is configured.
    ServerOptions fastOptions(const juce::String& root) const
    {
        ServerOptions options;
        options.webSiteUrl = root;
        options.updateServerUrl = root;
        options.dataFolder = temp.get().getChildFile("FL-D426");
        options.probeTimeoutMs = 500;
        // Short enough for about three probes within the 500 ms that the first test waits.
        options.monitorInterval = 150ms;
        options.downloadTimeoutMs = 500;
        return options;
    }

    // Call stopConnection() before a second start(). Otherwise the first assignment destroys a
    // connection that is still running and has its recorder registered.
    void start(const ServerOptions& options)
    {
        connection = std::make_unique<ServerConnection>(options);
        recorder = std::make_unique<Recorder>(*connection);
        connection->addListener(recorder.get());
        connection->start();
    }

    // Does nothing when no connection is left, because TearDown also runs after tests that stopped
    // it themselves or never called start(). The recorder stays until the next start(), but its
    // reference then points to a destroyed connection, so only its recorded values may be read.
    void stopConnection()
    {
        if (connection == nullptr)
            return;
        connection->stop();
        connection->removeListener(recorder.get());
        connection.reset();
    }

    void TearDown() override { stopConnection(); }

    // Looks at the current state only. Fetching may pass between two polls, so tests check it in
    // the recorder's history instead.
    bool reaches(ServerStatus state, std::chrono::milliseconds limit = 5s) const
    {
        return eventually([&] { return connection->getState() == state; }, limit);
    }

    // Must match the dataFolder set in fastOptions().
    juce::File cacheFile() const { return temp.get().getChildFile("FL-D426/cache/AppVersion.lst"); }

    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the
    // calling test goes on.
    void seedCache(const std::string& text) const
    {
        cacheFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(cacheFile().replaceWithData(text.data(), text.size()));
    }

    // Members are destroyed in reverse order: the recorder and the connection go before the
    // temporary folder they work in, and the watchdog goes last.
    Watchdog watchdog { 30s };
    ScopedTempFolder temp;
    std::unique_ptr<ServerConnection> connection;
    std::unique_ptr<Recorder> recorder;
};
} // namespace

TEST_F(ServerConnectionTest, FreshListRaisesTheNoticeOnlyForANewerVersionAndOnlyOnce)
{
    const struct
    {
        const char* listed;
        int notices;
    } cases[] = { { "1.0.0.17", 1 }, { "1.0.0.16", 0 } }; // the full rules: UpdateCheck's table

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.listed);
        LocalHttpServer server;
        server.setResponse("/", { 200, "site", true });
        server.setResponse(listPath, { 200, listWith(c.listed), true });

        start(fastOptions(server.getRoot()));
        ASSERT_TRUE(reaches(ServerStatus::Online));
        std::this_thread::sleep_for(500ms); // several monitor periods: the server stays reachable

        // An exact match, so a state repeated by the later successful probes would fail here, just
        // as a second download would fail the request count below.
        EXPECT_EQ(recorder->getStates(),
                  (std::vector { ServerStatus::Initial, ServerStatus::Fetching, ServerStatus::Online }));
        EXPECT_EQ(recorder->getListUpdates(), 1);
        EXPECT_EQ(recorder->getNotices(), c.notices);
        EXPECT_EQ(server.getRequestCount(listPath), 1);
        EXPECT_GE(server.getRequestCount("/"), 2); // the monitor keeps probing
        EXPECT_EQ(connection->getAppRecord(), (AppInfo { "Pedalforge", c.listed, "1.0.0.1" }));

        // The cache holds the list's UTF-8 bytes and one zero byte.
        juce::MemoryBlock cached;
        ASSERT_TRUE(connection->readCacheFileData("AppVersion.lst", cached));
        const auto expected = listWith(c.listed);
        ASSERT_EQ(cached.getSize(), expected.size() + 1);
        EXPECT_EQ(std::string(static_cast<const char*>(cached.getData()), expected.size()), expected);
        EXPECT_EQ(static_cast<const char*>(cached.getData())[expected.size()], '\0');

        // Must come before the end of the pass, where the server is destroyed and the next start()
        // follows.
        stopConnection();
    }
}

TEST_F(ServerConnectionTest, DownloadsThatAreNoListFallBackOrLeaveTheListEmpty)
{
    const std::string cached = listWith("1.0.0.5");
    // Stays below the 200000 byte cap of its case, so it is refused for its content and not for
    // its size.
    std::string deep(100000, '[');
    const struct
    {
        const char* what;
        LocalHttpServer::Response response;
        std::size_t maxListBytes;
        ServerStatus finalState;
        // The cases fall into two groups. A 200 answer with a body within the cap ends Online,
        // replaces the cached file and leaves the record empty, even if the body is no list. An
        // error status, an empty body or one over the cap ends Failed, keeps the file and takes
        // the record from it.
        bool cacheKept;
        AppInfo record;
    } cases[] = {
        { "empty apps", { 200, R"({"apps": []})", true }, 1024, ServerStatus::Online, false, {} },
        { "not JSON", { 200, "<html>maintenance</html>", true }, 1024, ServerStatus::Online, false, {} },
        { "deeply nested", { 200, deep, true }, 200000, ServerStatus::Online, false, {} },
        { "404 with a page",
          { 404, "<html>Not Found</html>", true },
          1024,
          ServerStatus::Failed,
          true,
          { "Pedalforge", "1.0.0.5", "1.0.0.1" } },
        { "server error", { 500, "", true }, 1024, ServerStatus::Failed, true, { "Pedalforge", "1.0.0.5", "1.0.0.1" } },
        { "empty body", { 200, "", true }, 1024, ServerStatus::Failed, true, { "Pedalforge", "1.0.0.5", "1.0.0.1" } },
        { "larger than the cap",
          { 200, listWith("2.0.0.0") + std::string(2000, ' '), true },
          1024,
          ServerStatus::Failed,
          true,
          { "Pedalforge", "1.0.0.5", "1.0.0.1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Seeded anew in each pass, because the cases that end Online replace the file.
        seedCache(cached);
        LocalHttpServer server;
        server.setResponse("/", { 200, "site", true });
        server.setResponse(listPath, c.response);
        auto options = fastOptions(server.getRoot());
        options.maxListBytes = c.maxListBytes;

        start(options);
        ASSERT_TRUE(reaches(c.finalState));
        // Polled separately, since the record from the cache may arrive after the state has
        // changed.
        ASSERT_TRUE(eventually([&] { return connection->getAppRecord() == c.record; }));
        EXPECT_EQ(recorder->getStates().at(1), ServerStatus::Fetching);
        // Neither an unusable download nor a list taken from the cache counts as an update.
        EXPECT_EQ(recorder->getListUpdates(), 0);
        // Compares two truth values, so where cacheKept is false the file must really have
        // changed.
        EXPECT_EQ(cacheFile().loadFileAsString() == juce::String(cached), c.cacheKept);
        stopConnection();
    }
}

TEST_F(ServerConnectionTest, SilentServerTimesOutAndStopDoesNotWaitForIt)
{
    LocalHttpServer server;
    server.setResponse("/", { 200, "site", true });
    // Differs from the "empty body" response above only in its last field; with false the download
    // gets no answer and has to time out.
    server.setResponse(listPath, { 200, "", false });
    start(fastOptions(server.getRoot()));
    ASSERT_TRUE(reaches(ServerStatus::Failed)); // bounded by the download time-out
    stopConnection();

    LocalHttpServer silentSite;
    silentSite.setResponse("/", { 200, "", false });
    auto options = fastOptions(silentSite.getRoot());
    // Long enough to tell an aborted probe from one that timed out: stopping must take less than
    // 2.5 s while the probe still has most of its 4 s left.
    options.probeTimeoutMs = 4000;
    start(options);
    // The default limit of 5 s would leave only one second beyond the first probe.
    ASSERT_TRUE(reaches(ServerStatus::Unreachable, 10s)); // the first probe runs its 4 s out first

    // The monitor now waits on a second probe that never gets an answer; stop() aborts it.
    ASSERT_TRUE(eventually([&] { return silentSite.getRequestCount("/") >= 2; }));
    const auto before = std::chrono::steady_clock::now();
    stopConnection();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2500ms); // well before the probe would time out
}

TEST_F(ServerConnectionTest, ServerComingBackAfterAnOfflineStartIsFetchedFrom)
{
    int port = 0;
    {
        LocalHttpServer placeholder; // finds a free port, then leaves it unanswered
        port = placeholder.getPort();
    }
    // The placeholder is gone by now, so nothing listens on the port and the probes fail.
    start(fastOptions("http://127.0.0.1:" + juce::String(port)));
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));
    EXPECT_EQ(connection->getAppRecord(), AppInfo {});
    // Lasts for more than two monitor intervals, so several probes fail before the server appears.
    std::this_thread::sleep_for(400ms);

    LocalHttpServer server(port);
    server.setResponse("/", { 200, "site", true });
    server.setResponse(listPath, { 200, listWith("1.0.0.17"), true });
    ASSERT_TRUE(reaches(ServerStatus::Online));

    const auto states = recorder->getStates();
    // Also guards the iterator range below, which needs at least three states.
    ASSERT_GE(states.size(), 4u);
    // Unreachable appears once although several probes failed, so only a change of state is
    // reported.
    EXPECT_EQ(std::vector(states.begin(), states.begin() + 3),
              (std::vector { ServerStatus::Initial, ServerStatus::Unreachable, ServerStatus::Fetching }));
    EXPECT_EQ(recorder->getNotices(), 1);
    EXPECT_EQ(connection->getAppRecord().appVersionWin, "1.0.0.17");
}

TEST_F(ServerConnectionTest, CachedListIsUsedOnTheNextOfflineStart)
{
    {
        LocalHttpServer server;
        server.setResponse("/", { 200, "site", true });
        server.setResponse(listPath, { 200, listWith("1.0.0.17"), true });
        start(fastOptions(server.getRoot()));
        ASSERT_TRUE(reaches(ServerStatus::Online));
        // Stops while the server still exists; the cached file remains for the offline start
        // below.
        stopConnection();
    }

    start(fastOptions({})); // no server configured: quietly offline
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));
    ASSERT_TRUE(eventually([&] { return connection->getAppRecord().appVersionWin == "1.0.0.17"; }));
    EXPECT_EQ(recorder->getListUpdates(), 0); // a cached list never raises the notice
    EXPECT_EQ(recorder->getNotices(), 0);
}

TEST_F(ServerConnectionTest, NoServerAndNoCacheLeaveTheListEmpty)
{
    start(fastOptions({}));
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));
    connection->stop(); // waits for the look into the cache, started before the state changed
    EXPECT_EQ(connection->getAppRecord(), AppInfo {});
    // An offline start must not create a cache file of its own.
    EXPECT_FALSE(cacheFile().exists());
}

TEST_F(ServerConnectionTest, StartsAgainAfterStop)
{
    LocalHttpServer server;
    server.setResponse("/", { 200, "site", true });
    server.setResponse(listPath, { 200, listWith("1.0.0.17"), true });
    start(fastOptions(server.getRoot()));
    ASSERT_TRUE(reaches(ServerStatus::Online));
    // Calls stop() directly instead of stopConnection(), so the same object with its listener is
    // started again.
    connection->stop();

    connection->start();
    // The second request proves that a new fetch took place. The Online state alone could not show
    // that, as the first run had reached it too.
    ASSERT_TRUE(eventually([&] { return server.getRequestCount(listPath) == 2; }));
    EXPECT_TRUE(reaches(ServerStatus::Online));
}

TEST_F(ServerConnectionTest, UnwritableCacheFolderKeepsTheListInMemoryOnly)
{
    // A file where the cache folder belongs: nothing can be written below it, even as root.
    ASSERT_TRUE(temp.get().getChildFile("FL-D426").createDirectory());
    ASSERT_TRUE(temp.get().getChildFile("FL-D426/cache").replaceWithText("in the way"));

    LocalHttpServer server;
    server.setResponse("/", { 200, "site", true });
    server.setResponse(listPath, { 200, listWith("1.0.0.17"), true });
    start(fastOptions(server.getRoot()));
    ASSERT_TRUE(reaches(ServerStatus::Online));
    EXPECT_EQ(connection->getAppRecord().appVersionWin, "1.0.0.17");
    EXPECT_EQ(recorder->getNotices(), 1);
    stopConnection();

    // With no server, a record could only come from the cache, so an empty one shows that the
    // first run stored nothing on disk.
    start(fastOptions({}));
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));
    connection->stop(); // waits for the look into the cache, started before the state changed
    EXPECT_EQ(connection->getAppRecord(), AppInfo {});
}

TEST_F(ServerConnectionTest, ListFromAFileUrlIsNotCached)
{
    const auto root = temp.get().getChildFile("site");
    // The leading slash has to go, because getChildFile() takes an absolute path as it is and
    // would leave the temporary folder. create() also makes the missing parent folders.
    ASSERT_TRUE(root.getChildFile(listPath.substring(1)).create());
    ASSERT_TRUE(root.getChildFile(listPath.substring(1)).replaceWithText(listWith("1.0.0.17")));

    start(fastOptions(juce::URL(root).toString(false)));
    ASSERT_TRUE(reaches(ServerStatus::Online));
    EXPECT_EQ(connection->getAppRecord().appVersionWin, "1.0.0.17");
    EXPECT_EQ(recorder->getNotices(), 1);
    EXPECT_FALSE(cacheFile().exists());
}

TEST_F(ServerConnectionTest, LateListenerHearsTheCurrentStateOnce)
{
    start(fastOptions({}));
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));

    Recorder late(*connection);
    EXPECT_TRUE(connection->addListener(&late));
    EXPECT_FALSE(connection->addListener(&late)); // a repeated add tells nothing
    // A single entry shows that the state is told on the first add, and neither the refused second
    // add nor the monitor repeats it.
    EXPECT_EQ(late.getStates(), std::vector { ServerStatus::Unreachable });
    // Needed because "late" ends with this test body, while the connection lives on until
    // TearDown.
    connection->removeListener(&late);
}

TEST_F(ServerConnectionTest, CacheWriteReplacesTheFileWholeOrNotAtAll)
{
    // Never started: the cache methods work on the files without a running connection.
    ServerConnection cache(fastOptions({}));
    const auto write = [&](const char* text) {
        return cache.writeCacheFile("AppVersion.lst", [&](juce::OutputStream& out) { out << text; });
    };

    ASSERT_TRUE(write("first list"));
    EXPECT_EQ(cache.readCacheFile("AppVersion.lst"), "first list");
    // Shorter than the first text, so bytes left over from the old file would show up in the
    // comparison.
    ASSERT_TRUE(write("second"));
    EXPECT_EQ(cache.readCacheFile("AppVersion.lst"), "second");

    // A writer that fails half-way leaves the previous file and no stray temporary file.
    EXPECT_THROW(cache.writeCacheFile("AppVersion.lst",
                                      [](juce::OutputStream& out) {
                                          out << "half a li";
                                          throw std::runtime_error("interrupted");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(cache.readCacheFile("AppVersion.lst"), "second");
    // Counts folders too, so it has to come before "folder" is created below.
    EXPECT_EQ(cacheFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // A missing file or a folder of that name reads as nothing.
    juce::MemoryBlock block;
    EXPECT_EQ(cache.readCacheFile("missing"), "");
    EXPECT_FALSE(cache.readCacheFileData("missing", block));
    ASSERT_TRUE(cache.getCacheFile("folder").createDirectory());
    EXPECT_EQ(cache.readCacheFile("folder"), "");
    EXPECT_FALSE(cache.readCacheFileData("folder", block));
}

TEST_F(ServerConnectionTest, LanguageComesFromTheListeners)
{
    ServerConnection quiet(fastOptions({}));
    // With no listener to name a language, English is the default.
    EXPECT_TRUE(quiet.isEnglish());

    struct Japanese : ConnectionListener
    {
        void queryLanguage(std::string& code) override { code = "ja"; }
    } japanese;
    quiet.addListener(&japanese);
    EXPECT_FALSE(quiet.isEnglish());
    // "japanese" is declared after "quiet" and so is destroyed first; it must not be registered
    // any more by then.
    quiet.removeListener(&japanese);
}

TEST_F(ServerConnectionTest, AnHttpsServerWhoseCertificateTheSystemDoesNotTrustIsRefusedAndTheCacheStays)
{
    LocalTlsServer server;
    ASSERT_TRUE(server.isRunning()) << server.getFailure();
    server.serve(listPath, listWith("1.0.0.17"));
    seedCache(listWith("1.0.0.15"));

    // The server itself works: a client given its certificate fetches the list over TLS.
    juce::ChildProcess trusting;
    ASSERT_TRUE(
        trusting.start(juce::StringArray { "curl", "-sS", "--max-time", "20", "--cacert",
                                           server.getCertificate().getFullPathName(), server.getRoot() + listPath }));
    // Waits for curl to finish and also collects its error output, so a failure shows its reason
    // in the mismatch. Success here means that the refusal below is due to the certificate and not
    // to a broken server.
    EXPECT_EQ(trusting.readAllProcessOutput().toStdString(), listWith("1.0.0.17"));

    start(fastOptions(server.getRoot()));
    ASSERT_TRUE(reaches(ServerStatus::Unreachable));
    ASSERT_TRUE(eventually([&] { return connection->getAppRecord().appVersionWin == "1.0.0.15"; }))
        << "the cached list was not used";
    const auto errors = connection->getErrors();
    // An ASSERT, because front() below needs at least one entry.
    ASSERT_FALSE(errors.empty()) << "the refused server was not logged";
    EXPECT_NE(errors.front().find(server.getRoot().toStdString()), std::string::npos) << errors.front();
    EXPECT_EQ(recorder->getListUpdates(), 0) << "nothing came from the untrusted server";
    EXPECT_EQ(cacheFile().loadFileAsString().toStdString().find("1.0.0.17"), std::string::npos)
        << "the cached list was replaced";
}
