/*
 * Builds the shared connection once, even under simultaneous first calls; without user settings it
 * gets default options.
 */
#include "online/ServerConnection.h"

#include "foundation/AppSettings.h"

ServerConnection& getServerConnection()
{
    static ServerConnection connection([] {
        const auto* settings = getAppProperties().getUserSettings();
        return settings != nullptr ? readServerOptions(*settings) : ServerOptions {};
    }());
    return connection;
}
