#include "app/VersionInfo.h"

#include <windows.h>

#include <cstdio>
#include <vector>

std::wstring ReadFileVersion(const std::wstring& AFileName) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(AFileName.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(AFileName.c_str(), 0, size, data.data()))
        return L"Value Not Available";

    struct TTranslation {
        WORD Language;
        WORD CodePage;
    };
    TTranslation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(TTranslation))
        return L"";
    wchar_t entry[64];
    swprintf(entry, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[0].Language,
             translations[0].CodePage);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), entry, reinterpret_cast<void**>(&value), &length) || !value)
        return L"";
    return std::wstring(value, length > 0 && value[length - 1] == L'\0' ? length - 1 : length);
}
