#pragma once

// Conversions between UTC file times and local times with today's offset from UTC (daylight
// saving included when it is in force now), whatever the rule at the date itself.
#include "base/DateTime.h"

#include <windows.h>

#include <optional>

// The library's private helpers.
namespace LibDetail {

std::optional<TDateTime> LocalWithCurrentOffset(const FILETIME& AUtc);
// Empty for a date the system cannot hold as a file time (before 1601, for instance).
std::optional<FILETIME> UtcWithCurrentOffset(TDateTime ALocal);

} // namespace LibDetail
