/*
 * Reports the version and the last write time of a file, by default the running program's own. The
 * version comes from the fixed part of the version resource, the date from the file's directory
 * entry, moved to local time and formatted. Failures do not raise here: a missing version gives
 * "", a missing or unusable date gives KUnknownDate.
 */
#include "lib/Lib.h"

#include "base/ExecutablePath.h"
#include "base/Handles.h"
#include "base/Locale.h"
#include "base/TextRules.h"
#include "base/VersionResource.h"

#include <string>

namespace {

constexpr wchar_t KUnknownDate[] = L"Ok\u00e4nt";
constexpr wchar_t KDefaultDatePattern[] = L"yyyy-mm-dd hh:mm:ss";

// Minutes to add to UTC for local time as it is now (daylight saving included when in force).
int64_t CurrentUtcOffsetMinutes() {
    TIME_ZONE_INFORMATION zone{};
    const DWORD state = GetTimeZoneInformation(&zone);
    // Windows defines the bias as UTC minus local time, hence the negated result. With Bias -60
    // and DaylightBias -60 in summer, the sum is -120 and the function returns 120.
    LONG bias = zone.Bias;
    if (state == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (state == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    return -static_cast<int64_t>(bias);
}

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
    const TFindHandle find(
        FindFirstFileExW(AEXE.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    if (find.get() == INVALID_HANDLE_VALUE)
        return KUnknownDate;

    // A FILETIME counts units of 100 nanoseconds, ten million to the second.
    constexpr int64_t KTicksPerMinute = 60LL * 10'000'000LL;
    ULARGE_INTEGER ticks{};
    ticks.LowPart = entry.ftLastWriteTime.dwLowDateTime;
    ticks.HighPart = entry.ftLastWriteTime.dwHighDateTime;
    // The offset in force now is applied whatever the file's date, so a file written in winter
    // gets the summer offset when asked about in summer. The sum is signed so that a time pushed
    // below zero shows up as negative and is caught below.
    const int64_t local = static_cast<int64_t>(ticks.QuadPart) + CurrentUtcOffsetMinutes() * KTicksPerMinute;
    SYSTEMTIME fields{};
    FILETIME localTime{};
    localTime.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(local));
    localTime.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(local) >> 32);
    if (local < 0 || !FileTimeToSystemTime(&localTime, &fields))
        return KUnknownDate;
    const std::wstring pattern = TextRules::IsBlank(AFormat) ? KDefaultDatePattern : AFormat;
    return FormatDateTime(pattern, EncodeDateTime(fields), ProcessFormatSettings());
}

std::wstring TLib::GetAppDate() {
    // The blank format selects KDefaultDatePattern.
    return GetAppDate(RunningExecutablePath(), L"");
}
