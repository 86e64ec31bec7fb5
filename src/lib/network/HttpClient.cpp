/*
 * Sends GET and form POST requests through WinINet and streams the answer's body to the caller.
 * The public calls all end in Request, which splits the URL, opens one session and then makes a
 * connection and a request for each hop. Redirect answers send it round the loop again, error
 * statuses throw, and the first other answer goes to ReadBody. Only ReadBody asks for the target
 * stream, so a request that fails earlier leaves the caller's target untouched.
 */
#include "lib/network/HttpClient.h"

#include "base/InternetHandle.h"
#include "base/TextConversion.h"
#include "lib/network/InternetLimits.h"
#include "lib/network/InternetQueries.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

using namespace LibDetail;

namespace {

constexpr wchar_t KAgent[] = L"Kestrelgate";

// Reads the thread's last error code, so it must run before another system call can replace that
// code.
[[noreturn]] void Fail(const std::wstring& AWhat) {
    throw EHTTPError(AWhat + L": " + SystemErrorText(GetLastError()));
}

// Works on UTF-8 bytes, so one character can give several escapes: U+00E9 is C3 A9 and becomes
// "%C3%A9". The unsigned byte keeps the KHex index within 0 to 15.
void AppendEncoded(std::string& ABody, const std::wstring& AText) {
    static const char KHex[] = "0123456789ABCDEF";
    for (unsigned char byte : ToUtf8(AText)) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~')
            ABody += static_cast<char>(byte);
        else if (byte == ' ')
            ABody += '+';
        else
            ABody += {'%', KHex[byte >> 4], KHex[byte & 15]};
    }
}

} // namespace

// Only the first "=" splits a line, so "a=b=c" becomes "a=b%3Dc". A line without one is sent as a
// bare name, since substr up to npos takes it whole.
std::string LibDetail::FormBody(const TStringList& AForm) {
    std::string body;
    for (int i = 0; i < AForm.Count(); ++i) {
        const std::wstring& line = AForm.Strings(i);
        const size_t equals = line.find(L'=');
        if (!body.empty())
            body += '&';
        AppendEncoded(body, line.substr(0, equals));
        if (equals != std::wstring::npos) {
            body += '=';
            AppendEncoded(body, line.substr(equals + 1));
        }
    }
    return body;
}

THTTPClient::THTTPClient() = default;

void THTTPClient::Get(const std::wstring& AURL, const TBodyTarget& ATarget) {
    Request(L"GET", AURL, {}, L"", ATarget);
}

void THTTPClient::Get(const std::wstring& AURL, TStream& AResponse) {
    Request(L"GET", AURL, {}, L"", [&]() -> TStream& { return AResponse; });
}

void THTTPClient::Post(const std::wstring& AURL, const TStringList& AForm, TStream& AResponse) {
    Request(L"POST", AURL, FormBody(AForm), L"Content-Type: application/x-www-form-urlencoded\r\n",
            [&]() -> TStream& { return AResponse; });
}

namespace {

struct TUrlParts {
    std::wstring Host, Path;
    INTERNET_PORT Port = 0;
    bool Secure = false;
};

TUrlParts CrackUrl(const std::wstring& AURL) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (HasControlCharacters(AURL) ||
        !InternetCrackUrlW(AURL.c_str(), static_cast<DWORD>(AURL.size()), 0, &parts))
        throw EHTTPError(L"Invalid URL " + AURL);
    return {std::wstring(parts.lpszHostName, parts.dwHostNameLength),
            std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength),
            parts.nPort, parts.nScheme == INTERNET_SCHEME_HTTPS};
}

} // namespace

void THTTPClient::Request(const std::wstring& AVerb, const std::wstring& AURL, const std::string& ABody,
                          const std::wstring& AHeaders, const TBodyTarget& ATarget) {
    // Working copies, because a redirect rewrites them; AURL stays as given for the redirect
    // limit's message.
    std::wstring url = AURL, verb = AVerb, headers = AHeaders;
    std::string body = ABody;
    TUrlParts parts = CrackUrl(url);

    const TInternetHandle session(InternetOpenW(KAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        Fail(L"Cannot start the Internet functions");
    LimitSilence(session.get());
    // Redirects are followed here, a bounded number of times, not by the system.
    for (int redirects = 0;; ++redirects) {
        // Opened anew for each hop, since a redirect may change host, port or scheme.
        const TInternetHandle connection(InternetConnectW(session.get(), parts.Host.c_str(), parts.Port,
                                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection)
            Fail(L"Cannot connect to " + parts.Host);
        LimitSilence(connection.get());
        // Always from the network, a large body is not copied into the cache, and no cookie is
        // sent or kept: the library keeps nothing of a server's in the user's profile.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES;
        if (parts.Secure)
            flags |= INTERNET_FLAG_SECURE;
        const TInternetHandle request(HttpOpenRequestW(connection.get(), verb.c_str(), parts.Path.c_str(),
                                                       nullptr, nullptr, nullptr, flags, 0));
        if (!request)
            Fail(L"Cannot open a request for " + url);
        LimitSilence(request.get());
        if (!HttpSendRequestW(request.get(), headers.empty() ? nullptr : headers.c_str(),
                              static_cast<DWORD>(headers.size()), body.empty() ? nullptr : body.data(),
                              static_cast<DWORD>(body.size())))
            Fail(L"No answer from " + url);

        DWORD status = 0, size = sizeof status;
        HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                       nullptr);
        // When no location results, even a redirect status counts as the final answer and its body
        // is read.
        const std::wstring location =
            IsRedirect(status) ? HeaderText<wchar_t>(request.get(), HTTP_QUERY_LOCATION) : L"";
        if (!location.empty()) {
            // The counter holds the redirects already followed: with a limit of 10, the eleventh
            // redirect answer throws, after eleven requests.
            if (redirects == KMostRedirects)
                throw EHTTPError(L"More than " + std::to_wstring(KMostRedirects) + L" redirects from " +
                                 AURL);
            // A relative location is resolved against the current hop's URL, not the one first
            // asked for.
            const std::wstring next = CombinedUrl(url, location);
            if (next.empty())
                throw EHTTPError(L"Invalid redirect from " + url + L" to " + location);
            url = next;
            parts = CrackUrl(url);
            // As browsers do: a form posted and moved (or "see other") is fetched, not posted again.
            if (status == HTTP_STATUS_REDIRECT_METHOD ||
                (verb == L"POST" && status != HTTP_STATUS_REDIRECT_KEEP_VERB && status != 308)) {
                // A POST answered with 301, 302 or 303 comes here, while 307 and 308 send the form
                // again. The Content-Type header goes with the body it described, and later hops
                // stay GET.
                verb = L"GET";
                body.clear();
                headers.clear();
            }
            continue;
        }
        if (status >= 400)
            throw EHTTPError(L"HTTP/1.1 " + std::to_wstring(status) + L" " +
                             HeaderText<wchar_t>(request.get(), HTTP_QUERY_STATUS_TEXT));
        ReadBody(request.get(), url, ATarget);
        return;
    }
}

void THTTPClient::ReadBody(void* ARequest, const std::wstring& AURL, const TBodyTarget& ATarget) {
    const std::optional<uint64_t> announced = AnnouncedLength(ARequest);

    // Asked for once, before the first read, so an empty body still gets its target, such as an
    // empty file.
    TStream& target = ATarget();
    // Bounded memory whatever the body's size: one block at a time into the target.
    constexpr DWORD KBlock = 256u << 10;
    const auto block = std::make_unique<char[]>(KBlock);
    uint64_t received = 0;
    // An announced length ends the body there, whatever the server sends after it.
    while (!announced || received < *announced) {
        // The minimum is taken in 64 bits before narrowing, so a huge remainder cannot wrap. With
        // full reads, 600000 announced bytes are asked for as 262144, 262144 and 75712.
        const DWORD wanted =
            announced ? static_cast<DWORD>(std::min<uint64_t>(KBlock, *announced - received)) : KBlock;
        DWORD read = 0;
        if (!InternetReadFile(ARequest, block.get(), wanted, &read))
            Fail(L"The connection ended during the transfer of " + AURL);
        if (read == 0)
            break;
        read = std::min(read, wanted);
        // Checked before the write, so the target never receives more than the limit; a body of
        // exactly that size passes.
        if (FBodyLimit != 0 && received + read > FBodyLimit)
            throw EHTTPError(L"The body of " + AURL + L" is larger than " + std::to_wstring(FBodyLimit) +
                             L" bytes");
        target.Write(block.get(), read);
        received += read;
        if (FOnWork)
            FOnWork(received);
    }
    // Blocks already written stay in the target when this throws, for example after 400 of 1000
    // bytes.
    if (announced && *announced != received)
        throw EHTTPError(L"The connection ended after " + std::to_wstring(received) + L" of " +
                         std::to_wstring(*announced) + L" bytes of " + AURL);
}
