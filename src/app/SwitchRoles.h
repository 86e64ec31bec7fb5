#pragma once

// The roles of a flow that one switch sets. Windows keeps a default per role: console and
// multimedia always (as the Sound panel's "Set Default" does), communications, which call and chat
// programs follow, only when the user asked for it.
#include "audio/MMDeviceApi.h"

#include <string>
#include <vector>

struct TSwitchRoles {
    bool Communications = false;

    // In the order they are set.
    std::vector<ERole> Roles() const;

    // The default that a keeper of AKeptId sees taken away, from one look at the roles a switch
    // sets: the multimedia default when it is another device, else the console default, else the
    // communications default (only when that role is set). An empty id means the role was not
    // read, and counts as kept.
    const std::wstring& AwayFromKept(const std::wstring& AMultimediaId, const std::wstring& AConsoleId,
                                     const std::wstring& ACommunicationsId,
                                     const std::wstring& AKeptId) const;
};
