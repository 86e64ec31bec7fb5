/*
 * Shifts file times between UTC and local time by the offset in force at the moment of the call,
 * so a January date converted in July gets July's offset. Both directions work on 64-bit counts of
 * 100 ns ticks and give an empty result when a time does not fit.
 */
#include "lib/files/CurrentOffset.h"

#include "base/Locale.h"

#include <cstdint>

using namespace LibDetail;

namespace {

constexpr int64_t KTicksPerMinute = 60LL * 10'000'000LL;

// Minutes to add to UTC for local time as it is now.
int64_t CurrentOffsetMinutes() {
    TIME_ZONE_INFORMATION zone{};
    const DWORD state = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (state == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (state == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    // The system's bias is what must be added to local time to reach UTC, hence the sign: -60 with
    // a daylight bias of -60 gives +120 minutes.
    return -static_cast<int64_t>(bias);
}

int64_t TicksOf(const FILETIME& ATime) {
    return static_cast<int64_t>((static_cast<uint64_t>(ATime.dwHighDateTime) << 32) | ATime.dwLowDateTime);
}

FILETIME FileTimeOf(int64_t ATicks) {
    const auto ticks = static_cast<uint64_t>(ATicks);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace

std::optional<TDateTime> LibDetail::LocalWithCurrentOffset(const FILETIME& AUtc) {
    const int64_t local = TicksOf(AUtc) + CurrentOffsetMinutes() * KTicksPerMinute;
    SYSTEMTIME fields{};
    const FILETIME localTime = FileTimeOf(local);
    // A negative count would read as a huge unsigned one, so it is refused before the conversion.
    if (local < 0 || !FileTimeToSystemTime(&localTime, &fields))
        return std::nullopt;
    return EncodeDateTime(fields);
}

std::optional<FILETIME> LibDetail::UtcWithCurrentOffset(TDateTime ALocal) {
    SYSTEMTIME fields{};
    FILETIME local{};
    if (!DecodeDateTime(ALocal, fields) || !SystemTimeToFileTime(&fields, &local))
        return std::nullopt;
    const int64_t utc = TicksOf(local) - CurrentOffsetMinutes() * KTicksPerMinute;
    if (utc < 0)
        return std::nullopt;
    return FileTimeOf(utc);
}
