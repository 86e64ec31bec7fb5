#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/TextConversion.h"

#include <wininet.h>

#include <memory>
#include <string>

namespace {

struct TInternetHandleCloser {
    void operator()(HINTERNET AHandle) const noexcept {
        if (AHandle)
            InternetCloseHandle(AHandle);
    }
};
using TInternetHandle = std::unique_ptr<void, TInternetHandleCloser>;

std::wstring FromAnsi(const std::string& ABytes) {
    if (ABytes.empty())
        return L"";
    std::wstring text(ABytes.size(), L'\0');
    text.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ABytes.data(), static_cast<int>(ABytes.size()),
                                                text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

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
    return FromAnsi(body);
}
