/*
 * Reports whether the machine is connected, waits for a connection, attaches and detaches network
 * drives, and lists the machine's IPv4 addresses. The online question goes through one
 * process-wide replaceable query: WaitForOnline polls IsOnline, which calls the query in place, at
 * first the system's own check. The drive and address functions do not use that query and call
 * Windows directly.
 */
#include "lib/Lib.h"

#include "base/Replaceable.h"
#include "base/StringList.h"

#include <cmath>

#include <winsock2.h>
#include <wininet.h>
#include <winnetwk.h>

#include <cstring>

namespace {

bool SystemOnlineQuery() {
    DWORD kind = 0;
    return InternetGetConnectedState(&kind, 0) != FALSE;
}

TReplaceable<TLib::TOnlineQuery>& OnlineQuery() {
    static TReplaceable<TLib::TOnlineQuery> query(SystemOnlineQuery);
    return query;
}

// The sockets library for the span of one call.
class TSocketsLibrary {
public:
    TSocketsLibrary() { FStarted = WSAStartup(MAKEWORD(1, 1), &FData) == 0; }
    TSocketsLibrary(const TSocketsLibrary&) = delete;
    TSocketsLibrary& operator=(const TSocketsLibrary&) = delete;
    ~TSocketsLibrary() {
        // WSACleanup must pair with a successful WSAStartup, so a failed start is not undone; a
        // copy would clean up twice, hence the deleted copying.
        if (FStarted)
            WSACleanup();
    }
    bool Started() const noexcept { return FStarted; }

private:
    WSADATA FData{};
    bool FStarted = false;
};

} // namespace

TLib::TOnlineQuery TLib::SetOnlineQuery(TOnlineQuery AQuery) {
    return OnlineQuery().Replace(std::move(AQuery));
}

// A query that throws counts as offline, so WaitForOnline keeps polling through it.
bool TLib::IsOnline() {
    try {
        return OnlineQuery()();
    } catch (...) {
        return false;
    }
}

bool TLib::WaitForOnline(TDateTime ATimeOut) {
    const ULONGLONG start = GetTickCount64();
    // A time-out that is no number would never be passed: it counts as none.
    const double limit = std::isnan(ATimeOut.Value) ? 0.0 : ATimeOut.Value * 24.0 * 60.0 * 60.0 * 1000.0;
    // The state is asked before the clock: even a zero time-out gets one query, then one 500 ms
    // sleep before false. With quick queries a limit of 1200 ms ends at about 1500.
    while (!IsOnline()) {
        Sleep(500);
        Sleep(0);
        if (static_cast<double>(GetTickCount64() - start) > limit)
            return false;
    }
    return true;
}

int32_t TLib::NetUse(const std::wstring& LocalResource, const std::wstring& RemoteResource) {
    std::wstring local = LocalResource, remote = RemoteResource;
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = local.data();
    resource.lpRemoteName = remote.data();
    // Null for password and user means the current user's defaults. A result of 0 is success,
    // others are Windows error codes.
    return static_cast<int32_t>(WNetAddConnection2W(&resource, nullptr, nullptr, 0));
}

int32_t TLib::NetUseDelete(const std::wstring& LocalResource) {
    // TRUE drops the connection even while files on it are open.
    return static_cast<int32_t>(WNetCancelConnection2W(LocalResource.c_str(), 0, TRUE));
}

std::unique_ptr<TStringList> TLib::LocalIPAddress() {
    auto addresses = std::make_unique<TStringList>();
    const TSocketsLibrary sockets;
    if (!sockets.Started())
        return addresses;
    char name[64] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return addresses;
    const hostent* host = gethostbyname(name);
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4)
        return addresses;
    for (char** entry = host->h_addr_list; *entry; ++entry) {
        in_addr address{};
        std::memcpy(&address, *entry, sizeof address);
        // inet_ntoa reuses its buffer, so the text is copied before the next round.
        const char* text = inet_ntoa(address);
        addresses->Add(std::wstring(text, text + std::strlen(text)));
    }
    return addresses;
}
