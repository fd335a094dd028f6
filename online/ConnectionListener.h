#pragma once

#include "online/ServerStatus.h"

#include <string>

// Told about the server connection. Calls arrive on the connection's own threads (or on the
// caller's thread for the state sent when the listener is added); a listener that touches the
// user interface moves that work to the message thread itself.
class ConnectionListener
{
public:
    virtual ~ConnectionListener() = default;

    virtual void connectionStateChanged(ServerStatus) {}
    virtual void appVersionListUpdated() {}
    virtual void queryLanguage(std::string&) {}
};
