#include "online/ServerConnection.h"

#include "app/settings/AppSettings.h"

ServerConnection& getServerConnection()
{
    static ServerConnection connection(readServerOptions(*getAppProperties().getUserSettings()));
    return connection;
}
