#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/InternetHandle.h"
#include "base/TextConversion.h"
#include "lib/network/InternetLimits.h"
#include "lib/network/InternetQueries.h"

#include <algorithm>
#include <string>

using namespace LibDetail;

namespace {

// As the HTTP client: always from the network, nothing written into the cache, no cookies, no
// dialogs, and redirects followed here, a bounded number of times.
constexpr DWORD KFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                         INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES;

[[noreturn]] void CannotOpen(const std::string& AURL) {
    throw Exception(L"Cannot open URL " + FromUtf8(AURL));
}

// An HTTP URL is opened through a connection of its own, which is where the silence limit takes
// hold; any other scheme goes to the system's open-URL call as it is.
TInternetHandle OpenOnce(HINTERNET ARoot, const std::string& AURL, TInternetHandle& AConnection) {
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!InternetCrackUrlA(AURL.c_str(), static_cast<DWORD>(AURL.size()), 0, &parts))
        CannotOpen(AURL);
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return TInternetHandle(InternetOpenUrlA(ARoot, AURL.c_str(), nullptr, 0, KFlags, 0));
    const std::string host(parts.lpszHostName, parts.dwHostNameLength);
    const std::string path = std::string(parts.lpszUrlPath, parts.dwUrlPathLength) +
                             std::string(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    AConnection.reset(
        InternetConnectA(ARoot, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!AConnection)
        return nullptr;
    LimitSilence(AConnection.get());
    const DWORD flags = KFlags | (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
    TInternetHandle request(
        HttpOpenRequestA(AConnection.get(), "GET", path.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!request || !HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0))
        return nullptr;
    return request;
}

} // namespace

std::wstring TLib::Get(const std::string& AURL) {
    // A CR LF in the URL would start a header line of its own: such a URL is never sent.
    if (HasControlCharacters(AURL))
        CannotOpen(AURL);
    // Every handle closes on every path.
    const TInternetHandle root(
        InternetOpenA("Kestrelgate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root)
        throw Exception(L"Unable to initialize WinInet");
    LimitSilence(root.get());
    std::string current = AURL;
    TInternetHandle connection, url;
    for (int redirects = 0;; ++redirects) {
        url.reset();
        url = OpenOnce(root.get(), current, connection);
        if (!url)
            CannotOpen(AURL);
        DWORD status = 0, size = sizeof status;
        HttpQueryInfoA(url.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
        const std::string location =
            IsRedirect(status) ? HeaderText<char>(url.get(), HTTP_QUERY_LOCATION) : "";
        if (location.empty())
            break;
        current = CombinedUrl(current, location);
        if (redirects == KMostRedirects || current.empty() || HasControlCharacters(current))
            CannotOpen(AURL);
    }
    // A read that fails ends the body early, and so does its announced length (bytes a server
    // sends past it are no part of it); a body beyond the limit for memory fails the call.
    const std::optional<uint64_t> announced = AnnouncedLength(url.get());
    std::string body;
    char block[1024];
    while (!announced || body.size() < *announced) {
        const DWORD wanted =
            announced ? static_cast<DWORD>(std::min<uint64_t>(sizeof block, *announced - body.size()))
                      : static_cast<DWORD>(sizeof block);
        DWORD read = 0;
        if (!InternetReadFile(url.get(), block, wanted, &read) || read == 0)
            break;
        read = std::min(read, wanted);
        if (body.size() + read > InternetBodyLimit())
            CannotOpen(AURL);
        body.append(block, read);
    }
    return FromAnsi(body);
}
