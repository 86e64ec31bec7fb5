/*
 * Turns a COM result into text and hands it to TLib::Error. CheckComResult passes S_OK alone;
 * other values go through ComResultText, which has fixed wordings for four codes and otherwise
 * gives the hex value followed by the system's message.
 */
#include "app/ComResult.h"

#include "lib/Lib.h"

#include <cstdio>
#include <memory>

namespace {

// FormatMessageW allocates its buffer with LocalAlloc, so delete would be the wrong way to free
// it.
struct TLocalFreer {
    void operator()(wchar_t* AText) const noexcept { LocalFree(AText); }
};

// The system's message text for the value, in the user's default language, inserts untouched.
std::wstring SystemMessageText(HRESULT AResult) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(AResult), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, TLocalFreer> owned(buffer);
    // On failure the length is 0 and the text is empty, leaving just the hex value in the message.
    return length && buffer ? std::wstring(buffer, length) : std::wstring();
}

} // namespace

std::wstring ComResultText(HRESULT AResult) {
    switch (static_cast<DWORD>(AResult)) {
    case 0x80004002: // E_NOINTERFACE
        return L"The specified class does not implement the requested interface, or the controlling IUnknown "
               L"does not expose the requested interface.";
    case 0x80004003: // E_POINTER
        return L"The ppv parameter is NULL.";
    case 0x80040110: // CLASS_E_NOAGGREGATION
        return L"Class cannot be created as part of an aggregation";
    case 0x80040154: // REGDB_E_CLASSNOTREG
        return L"Class not registered";
    default: {
        // Eight hex digits and the terminator.
        wchar_t digits[9];
        swprintf(digits, 9, L"%08X", static_cast<unsigned>(AResult));
        return L"Unknown COM error: [0x" + std::wstring(digits) + L"] - " + SystemMessageText(AResult);
    }
    }
}

bool CheckComResult(HRESULT AResult) {
    // Stricter than SUCCEEDED: S_FALSE is reported as well, as 0x00000001.
    if (AResult == S_OK)
        return true;
    TLib::Error(ComResultText(AResult));
    return false;
}
