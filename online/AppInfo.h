#pragma once

#include <string>

// One record of the application version list.
struct AppInfo
{
    std::string appName;
    std::string appVersionWin;
    std::string appVersionMac;

    bool operator==(const AppInfo&) const = default;
};
