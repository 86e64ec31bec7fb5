/*
 * Reads the version and the last write time of a program file as text, for a given path or for the
 * running executable. The overloads without a path pass RunningExecutablePath to the others.
 * Failures come back as text, not as exceptions raised here: an empty version, or KUnknownDate for
 * the date.
 */
#include "lib/Lib.h"

#include "base/ExecutablePath.h"
#include "base/FormatSettings.h"
#include "base/Handles.h"
#include "base/TextRules.h"
#include "base/VersionResource.h"
#include "lib/files/CurrentOffset.h"

#include <string>

using namespace LibDetail;

namespace {

constexpr wchar_t KUnknownDate[] = L"Ok\u00e4nt";
constexpr wchar_t KDefaultDatePattern[] = L"yyyy-mm-dd hh:mm:ss";

} // namespace

std::wstring TLib::GetAppVersion(const std::wstring& AEXE) {
    const auto resource = TVersionResource::Read(AEXE);
    const auto info = resource ? resource->FixedInfo() : std::nullopt;
    if (!info)
        return L"";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

std::wstring TLib::GetAppVersion() {
    return GetAppVersion(RunningExecutablePath());
}

std::wstring TLib::GetAppDate(const std::wstring& AEXE, const std::wstring& AFormat) {
    // Any kind of entry, folders and hidden ones too; with wildcards the first match.
    WIN32_FIND_DATAW entry{};
    // The search reads the directory entry without opening the file, so a file locked by another
    // program still gives its date.
    const TFindHandle find(
        FindFirstFileExW(AEXE.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    // A failed search gives INVALID_HANDLE_VALUE, not null, so a null test would miss it.
    if (find.get() == INVALID_HANDLE_VALUE)
        return KUnknownDate;

    const auto local = LocalWithCurrentOffset(entry.ftLastWriteTime);
    if (!local)
        return KUnknownDate;
    const std::wstring pattern = TextRules::IsBlank(AFormat) ? KDefaultDatePattern : AFormat;
    return FormatDateTime(pattern, *local, ProcessFormatSettings());
}

std::wstring TLib::GetAppDate() {
    // The empty format selects KDefaultDatePattern.
    return GetAppDate(RunningExecutablePath(), L"");
}
