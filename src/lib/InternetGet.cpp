/*
 * Fetches a URL in one WinINet call and returns the body as text, whatever HTTP status came with
 * it.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/TextConversion.h"

#include "lib/InternetHandle.h"

#include <string>

std::wstring TLib::Get(const std::string& AURL) {
    // Both handles close on every path.
    const TInternetHandle root(
        InternetOpenA("Kestrelgate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root)
        throw Exception(L"Unable to initialize WinInet");
    const TInternetHandle url(
        InternetOpenUrlA(root.get(), AURL.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
    if (!url)
        throw Exception(L"Cannot open URL " + FromUtf8(AURL));
    std::string body;
    char block[1024];
    DWORD read = 0;
    while (InternetReadFile(url.get(), block, sizeof block, &read) && read > 0)
        body.append(block, read);
    // Converted once, after the last block, because a multi-byte character may straddle two
    // 1024-byte reads.
    return FromAnsi(body);
}
