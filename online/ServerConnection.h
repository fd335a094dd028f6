#pragma once

#include "foundation/ErrorReporter.h"
#include "foundation/ThreadSafeBroadcaster.h"
#include "foundation/WorkerThreads.h"
#include "online/AppInfo.h"
#include "online/ConnectionListener.h"
#include "online/ServerOptions.h"
#include "online/ServerStatus.h"
#include "online/WebRequests.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Talks to the maker's update server: fetches the application version list (or reads it from
// the download cache) and watches whether the server can be reached.
class ServerConnection : public ErrorReporter, public ThreadSafeBroadcaster<ConnectionListener*>
{
public:
    explicit ServerConnection(ServerOptions options = {});
    ~ServerConnection() override;

    // Returns at once: the first probe runs on the monitor thread. Can start again after stop().
    void start();
    // Ends the monitor and every worker; running requests are aborted. Not from a listener call.
    void stop();

    // Also tells a newly added listener the current state, once, after the list lock is released.
    bool addListener(ConnectionListener* listener) override;

    ServerStatus getState() const;
    AppInfo getAppRecord() const;
    bool isEnglish();

    juce::File getDataFolder() const;
    juce::File getCacheFile(const juce::String& name) const;
    // Empty if the file is missing or is a folder.
    juce::String readCacheFile(const juce::String& name) const;
    // True only if the file exists, is no folder and was read whole.
    bool readCacheFileData(const juce::String& name, juce::MemoryBlock& block) const;
    // Writes through a temporary file renamed into place, so a crash never leaves half a file.
    // False if the cache folder cannot be made or written; the old file then stays as it was.
    bool writeCacheFile(const juce::String& name, const std::function<void(juce::OutputStream&)>& writer) const;

private:
    void runMonitor();
    bool isServerReachable();
    void fetchAppVersionsOnline();
    void loadAppVersionsFromCache();
    juce::String downloadList(const juce::String& base, const juce::String& name);
    void parseAppVersionList(const juce::String& text, bool notify);
    void setState(ServerStatus newState);
    juce::String getListBaseUrl() const;

    const ServerOptions options;

    std::vector<AppInfo> apps;
    mutable std::mutex appsLock;
    std::atomic<std::int32_t> state { static_cast<std::int32_t>(ServerStatus::Initial) };

    std::mutex stopLock;
    std::condition_variable stopCondition;
    std::atomic<bool> stopRequested { false };
    std::thread monitor;

    std::unique_ptr<WebRequests> requests = std::make_unique<WebRequests>();
    std::unique_ptr<WorkerThreads> workers = std::make_unique<WorkerThreads>();
};

// The one server connection of the process, configured from the settings; created on first use.
ServerConnection& getServerConnection();
