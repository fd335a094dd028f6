/*
 * Keeps the application version list and the connection state, and tells listeners when they
 * change. A monitor thread probes the web site between waits and leaves the loading to workers: an
 * online fetch when the site is reachable, a read of the cache when the first probe or a fetch
 * fails. Both loads end in parseAppVersionList(), which replaces `apps` under appsLock. A failed
 * load travels as an exception up to the worker function, which catches it.
 */
#include "online/ServerConnection.h"

#include "foundation/DiagnosticLog.h"
#include "online/AppVersionList.h"

namespace
{
// Starts and ends with a slash, so it fits between a root stripped by withoutTrailingSlash() and a
// file name.
constexpr const char* listPath = "/archive/FRETLUME/Cabvault_for_VT60CX_Plus/";

juce::String withoutTrailingSlash(const juce::String& root)
{
    return root.trim().trimCharactersAtEnd("/");
}

// Rethrows the exception to sort it by type, so `failure` must not be null. ServerStatus needs its
// own handler because it is no std::exception.
std::string describe(std::exception_ptr failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (ServerStatus)
    {
        return "empty list";
    }
    catch (...)
    {
        return "unknown failure";
    }
}
} // namespace

ServerConnection::ServerConnection(ServerOptions serverOptions) : options(std::move(serverOptions)) {}

// The threads use the members, and destroying a joinable std::thread ends the process, so
// everything is stopped first. This also works without a start(), since requests and workers exist
// from construction.
ServerConnection::~ServerConnection()
{
    stop();
}

void ServerConnection::start()
{
    jassert(!monitor.joinable()); // one start per stop
    if (monitor.joinable())
        return;
    // A start after stop() (a window built again) begins with fresh threads and requests.
    stopRequested = false;
    // A WebRequests that was cancelled stays cancelled, so a restart needs a new one.
    requests = std::make_unique<WebRequests>();
    workers = std::make_unique<WorkerThreads>();
    monitor = std::thread([this] { runMonitor(); });
}

void ServerConnection::stop()
{
    jassert(!monitor.joinable() || monitor.get_id() != std::this_thread::get_id());
    {
        // Without the lock, the flag could be set between the monitor's test of it and its sleep.
        // The notification would then be lost and stop() would wait out the whole interval.
        const std::lock_guard lock(stopLock);
        stopRequested = true;
    }
    stopCondition.notify_all();
    // Comes before the join, so that a probe in progress is aborted instead of running to its
    // timeout. The workers are closed last, when the monitor can no longer hand them work.
    requests->cancelAll();
    if (monitor.joinable())
        monitor.join();
    workers->refuseAndWait();
}

bool ServerConnection::addListener(ConnectionListener* listener)
{
    if (!ThreadSafeBroadcaster::addListener(listener))
        return false;
    listener->connectionStateChanged(getState());
    return true;
}

ServerStatus ServerConnection::getState() const
{
    return static_cast<ServerStatus>(state.load());
}

AppInfo ServerConnection::getAppRecord() const
{
    const std::lock_guard lock(appsLock);
    return selectAppRecord(apps);
}

// Listeners change the same string in turn, so the last one to write decides. With no answer it
// stays "en".
bool ServerConnection::isEnglish()
{
    std::string code = "en";
    call([&](ConnectionListener* listener) { listener->queryLanguage(code); });
    return code == "en";
}

void ServerConnection::setState(ServerStatus newState)
{
    // Swapping and comparing in one atomic step means that two threads setting the same new state
    // report it only once.
    const auto old = state.exchange(static_cast<std::int32_t>(newState));
    if (old != static_cast<std::int32_t>(newState))
        call([newState](ConnectionListener* listener) { listener->connectionStateChanged(newState); });
}

// The first probe runs here rather than in start(), so an offline start never holds up the window.
void ServerConnection::runMonitor()
{
    const bool initial = isServerReachable();
    if (!initial)
    {
        // A configured site that cannot be reached (no network, a certificate not trusted) is
        // kept in the error list; without one the program is quietly offline.
        if (options.webSiteUrl.isNotEmpty() && !stopRequested)
            addError("Server connection: " + options.webSiteUrl.toStdString()
                     + " could not be reached; the cached version list is used");
        workers->start([this] { loadAppVersionsFromCache(); });
    }

    bool previous = initial;
    for (bool first = true;; first = false)
    {
        // While a fetch runs the server is taken as it was measured at start.
        const bool now = (first || getState() == ServerStatus::Fetching) ? initial : isServerReachable();
        // The first round acts on the initial probe even though nothing has changed: it starts the
        // fetch or moves the state from Initial to Unreachable. Later rounds act only on a changed
        // result, so a failed fetch is not repeated while the server simply stays reachable.
        if (first || now != previous)
        {
            if (now)
                workers->start([this] { fetchAppVersionsOnline(); });
            else if (getState() != ServerStatus::Unreachable)
                setState(ServerStatus::Unreachable);
        }
        previous = now;

        std::unique_lock lock(stopLock);
        if (stopCondition.wait_for(lock, options.monitorInterval, [this] { return stopRequested.load(); }))
            return;
    }
}

bool ServerConnection::isServerReachable()
{
    if (options.webSiteUrl.isEmpty() || stopRequested)
        return false;
    return requests->canConnect(juce::URL(withoutTrailingSlash(options.webSiteUrl) + "/"), options.probeTimeoutMs);
}

juce::String ServerConnection::getListBaseUrl() const
{
    if (options.updateServerUrl.isEmpty())
        return {};
    return withoutTrailingSlash(options.updateServerUrl) + listPath;
}

// Without an update server the base URL is empty, downloadList() throws, and the handler below
// turns to the cache as it does after a network failure.
void ServerConnection::fetchAppVersionsOnline()
{
    try
    {
        setState(ServerStatus::Fetching);
        const auto text = downloadList(getListBaseUrl(), appVersionListName);
        parseAppVersionList(text, true);
        setState(ServerStatus::Online);
    }
    catch (...)
    {
        const auto reason = describe(std::current_exception());
        addError("Server connection: the version list could not be fetched (" + reason + "); the cached list is used");
        diagnosticLog("Server connection: list fetch failed (%s); using the cache", reason.c_str());
        try
        {
            // Started before the listeners hear of Failed, so that an exception from one of them
            // cannot prevent the cache from being read.
            workers->start([this] { loadAppVersionsFromCache(); });
            setState(ServerStatus::Failed);
        }
        catch (...)
        {
            diagnosticLog("Server connection: a listener failed after a failed list fetch");
        }
    }
}

void ServerConnection::loadAppVersionsFromCache()
{
    try
    {
        // Passes false, so listeners are not told of a list that comes from the cache. A missing
        // file reads as empty text, which throws.
        parseAppVersionList(readCacheFile(appVersionListName), false);
    }
    catch (...)
    {
        diagnosticLog("Server connection: no usable cached list (%s)", describe(std::current_exception()).c_str());
    }
}

juce::String ServerConnection::downloadList(const juce::String& base, const juce::String& name)
{
    if (base.isEmpty())
        throw ServerStatus::Failed;
    const auto text = requests->fetchText(juce::URL(base + name), options.downloadTimeoutMs, options.maxListBytes);
    if (text.isEmpty())
        throw ServerStatus::Failed;
    // A list from a file URL is already local and is not cached. The result of the write is
    // ignored, so a cache that cannot be written does not fail the fetch.
    if (!base.startsWith("file://"))
        writeCacheFile(name,
                       [&](juce::OutputStream& out) { out.write(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1); });
    return text;
}

void ServerConnection::parseAppVersionList(const juce::String& text, bool notify)
{
    if (text.isEmpty())
        throw ServerStatus::Failed;
    auto parsed = parseAppVersionRecords(text);
    const bool hasRecords = !parsed.empty();
    {
        // Held only for the swap: parsing is done before it, and listeners are called after it, so
        // they can call getAppRecord() without a deadlock.
        const std::lock_guard lock(appsLock);
        apps = std::move(parsed);
    }
    if (notify && hasRecords)
        call([](ConnectionListener* listener) { listener->appVersionListUpdated(); });
}

juce::File ServerConnection::getDataFolder() const
{
    return options.dataFolder;
}

juce::File ServerConnection::getCacheFile(const juce::String& name) const
{
    return options.dataFolder.getChildFile("cache/" + name);
}

juce::String ServerConnection::readCacheFile(const juce::String& name) const
{
    const auto file = getCacheFile(name);
    return file.existsAsFile() ? file.loadFileAsString() : juce::String();
}

bool ServerConnection::readCacheFileData(const juce::String& name, juce::MemoryBlock& block) const
{
    const auto file = getCacheFile(name);
    return file.existsAsFile() && file.loadFileAsData(block);
}

bool ServerConnection::writeCacheFile(const juce::String& name,
                                      const std::function<void(juce::OutputStream&)>& writer) const
{
    const auto file = getCacheFile(name);
    // A folder of that name is removed only if it is empty.
    if (file.isDirectory() && !file.deleteFile())
        return false;
    if (!file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile(), 32768);
        if (!out.openedOk())
            return false;
        writer(out);
        // Writes are buffered, so a full disk may show only after the flush. The stream then
        // closes at the end of this block, before the rename, because Windows does not replace an
        // open file.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
