/*
 * Looks up a file's FileVersion text in two steps: the translation list yields a language and code
 * page, which name the string table to query.
 */
#include "app/VersionInfo.h"

#include "base/VersionResource.h"

#include <cstdio>

std::wstring ReadFileVersion(const std::wstring& AFileName) {
    const auto resource = TVersionResource::Read(AFileName);
    if (!resource)
        return L"Value Not Available";

    struct TTranslation {
        WORD Language;
        WORD CodePage;
    };
    UINT length = 0;
    const auto* translations =
        static_cast<const TTranslation*>(resource->Query(L"\\VarFileInfo\\Translation", length));
    if (!translations || length < sizeof(TTranslation))
        return L"";
    wchar_t entry[64];
    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion.
    swprintf(entry, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[0].Language,
             translations[0].CodePage);
    const auto* value = static_cast<const wchar_t*>(resource->Query(entry, length));
    if (!value)
        return L"";
    // A counted terminator is dropped: length 4 for "1.2" plus its null yields three characters.
    return std::wstring(value, length > 0 && value[length - 1] == L'\0' ? length - 1 : length);
}
