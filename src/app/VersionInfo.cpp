#include "app/VersionInfo.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// version.dll's three calls, looked up when first needed: a static import would load the DLL
// before the tray icon is shown.
struct TVersionCalls {
    DWORD(WINAPI* InfoSize)(LPCWSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* Info)(LPCWSTR, DWORD, DWORD, LPVOID) = nullptr;
    BOOL(WINAPI* Query)(LPCVOID, LPCWSTR, LPVOID*, PUINT) = nullptr;

    TVersionCalls() {
        const HMODULE module = LoadLibraryW(L"version.dll");
        if (!module)
            return;
        Find(module, "GetFileVersionInfoSizeW", InfoSize);
        Find(module, "GetFileVersionInfoW", Info);
        Find(module, "VerQueryValueW", Query);
    }
    template <typename TFunction> static void Find(HMODULE AModule, const char* AName, TFunction& AFunction) {
        AFunction = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(AModule, AName)));
    }
    bool Valid() const noexcept { return InfoSize && Info && Query; }
};

const TVersionCalls& VersionCalls() {
    static const TVersionCalls calls;
    return calls;
}

BOOL QueryValue(LPCVOID ABlock, LPCWSTR ASubBlock, LPVOID* ABuffer, PUINT ALength) {
    return VersionCalls().Query(ABlock, ASubBlock, ABuffer, ALength);
}

} // namespace

std::wstring ReadFileVersion(const std::wstring& AFileName) {
    if (!VersionCalls().Valid())
        return L"Value Not Available";
    DWORD ignored = 0;
    const DWORD size = VersionCalls().InfoSize(AFileName.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !VersionCalls().Info(AFileName.c_str(), 0, size, data.data()))
        return L"Value Not Available";

    struct TTranslation {
        WORD Language;
        WORD CodePage;
    };
    TTranslation* translations = nullptr;
    UINT length = 0;
    if (!QueryValue(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                    &length) ||
        length < sizeof(TTranslation))
        return L"";
    wchar_t entry[64];
    swprintf(entry, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[0].Language,
             translations[0].CodePage);
    wchar_t* value = nullptr;
    if (!QueryValue(data.data(), entry, reinterpret_cast<void**>(&value), &length) || !value)
        return L"";
    return std::wstring(value, length > 0 && value[length - 1] == L'\0' ? length - 1 : length);
}
