/*
 * Sends one WinINet request per call and streams the body of the answer into a stream the caller
 * supplies. Both Get overloads and Post end in Request, which splits the URL, opens session,
 * connection and request in turn, checks the status and only then asks for the target and fills
 * it. FormBody builds the urlencoded text that Post sends. A refused or broken request raises
 * EHTTPError.
 */
#include "lib/HttpClient.h"

#include "base/TextConversion.h"

#include "lib/InternetHandle.h"

#include <cwchar>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t KAgent[] = L"Kestrelgate";

// Call it straight after the system call that failed: the message comes from the thread's last
// error, which a later call may replace.
[[noreturn]] void Fail(const std::wstring& AWhat) {
    throw EHTTPError(AWhat + L": " + SystemErrorText(GetLastError()));
}

// Asks twice: the first query has no buffer, so it fails and reports the size needed in bytes; the
// second fetches the text. A header the answer lacks gives "".
std::wstring Header(HINTERNET ARequest, DWORD AQuery) {
    DWORD size = 0;
    HttpQueryInfoW(ARequest, AQuery, nullptr, &size, nullptr);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return L"";
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!HttpQueryInfoW(ARequest, AQuery, value.data(), &size, nullptr))
        return L"";
    // After success the size counts bytes without the terminator, so 8 bytes leave 4 characters.
    value.resize(size / sizeof(wchar_t));
    return value;
}

void AppendEncoded(std::string& ABody, const std::wstring& AText) {
    static const char KHex[] = "0123456789ABCDEF";
    // Encodes UTF-8 bytes, not characters: "å" is C3 A5 and becomes "%C3%A5". The byte must be
    // unsigned, or the shift could give a negative index into KHex.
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

std::string FormBody(const TStringList& AForm) {
    std::string body;
    for (int i = 0; i < AForm.Count(); ++i) {
        const std::wstring& line = AForm.Strings(i);
        const size_t equals = line.find(L'=');
        if (!body.empty())
            body += '&';
        // Only the first "=" separates name from value, so "a=b=c" becomes "a=b%3Dc". Without one,
        // the whole line is sent as a bare name.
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

void THTTPClient::Request(const std::wstring& AVerb, const std::wstring& AURL, const std::string& ABody,
                          const std::wstring& AHeaders, const TBodyTarget& ATarget) {
    // The URL is handed to the system whole, as one argument.
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    // A null pointer with a non-zero length asks for pointers into AURL instead of copies. The
    // parts are not null-terminated there, hence the strings built from pointer and length below.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!InternetCrackUrlW(AURL.c_str(), static_cast<DWORD>(AURL.size()), 0, &parts))
        Fail(L"Invalid URL " + AURL);
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    const TInternetHandle session(InternetOpenW(KAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        Fail(L"Cannot start the Internet functions");
    const TInternetHandle connection(InternetConnectW(session.get(), host.c_str(), parts.nPort, nullptr,
                                                      nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        Fail(L"Cannot connect to " + host);
    // Always from the network, and a large body is not copied into the cache.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    const TInternetHandle request(
        HttpOpenRequestW(connection.get(), AVerb.c_str(), path.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!request)
        Fail(L"Cannot open a request for " + AURL);
    if (!HttpSendRequestW(
            request.get(), AHeaders.empty() ? nullptr : AHeaders.c_str(), static_cast<DWORD>(AHeaders.size()),
            ABody.empty() ? nullptr : const_cast<char*>(ABody.data()), static_cast<DWORD>(ABody.size())))
        Fail(L"No answer from " + AURL);

    DWORD status = 0, size = sizeof status;
    HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    if (status >= 400)
        throw EHTTPError(L"HTTP/1.1 " + std::to_wstring(status) + L" " +
                         Header(request.get(), HTTP_QUERY_STATUS_TEXT));
    // Stays empty when the server announces no length; the check after the loop is then skipped.
    const std::wstring announced = Header(request.get(), HTTP_QUERY_CONTENT_LENGTH);

    // Asked for only after the status check, so an error answer never reaches the target, and a
    // caller can put off creating or replacing a file until here.
    TStream& target = ATarget();
    // Bounded memory whatever the body's size: one block at a time into the target.
    constexpr DWORD KBlock = 256u << 10;
    const auto block = std::make_unique<char[]>(KBlock);
    uint64_t received = 0;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), block.get(), KBlock, &read))
            Fail(L"The connection ended during the transfer of " + AURL);
        // A successful read of 0 bytes marks the end of the body.
        if (read == 0)
            break;
        target.Write(block.get(), read);
        received += read;
        if (FOnWork)
            FOnWork(received);
    }
    // A connection cut early can look like a normal end, so the count decides: 600 bytes received
    // of 1000 announced raises. What arrived has already been written to the target.
    if (!announced.empty() && std::wcstoull(announced.c_str(), nullptr, 10) != received)
        throw EHTTPError(L"The connection ended after " + std::to_wstring(received) + L" of " + announced +
                         L" bytes of " + AURL);
}
