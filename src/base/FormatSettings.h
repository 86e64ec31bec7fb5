#pragma once

#include "base/DateTime.h"

#include <windows.h>

#include <array>
#include <string>

// The regional settings that numbers and dates are formatted and parsed with. Date and time
// formats use the library's pattern codes (see FormatDateTime), not the system's.
struct TFormatSettings {
    wchar_t DecimalSeparator = L'.';
    wchar_t ThousandSeparator = L',';
    wchar_t DateSeparator = L'/';
    // The whole separator as the locale writes it: some make it longer than one character
    // (". " in ko-KR and hu-HU), of which DateSeparator holds the first.
    std::wstring DateSeparatorText = L"/";
    wchar_t TimeSeparator = L':';
    std::wstring ShortDateFormat;
    std::wstring LongDateFormat;
    std::wstring ShortTimeFormat;
    std::wstring LongTimeFormat;
    std::array<std::wstring, 7> ShortDayNames; // Sunday to Saturday
    std::array<std::wstring, 7> LongDayNames;
};

// The settings of a locale (LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, ...).
TFormatSettings FormatSettingsOf(LCID ALocale);

// The process-wide settings: the user's locale, read once at first use.
const TFormatSettings& ProcessFormatSettings();

// Formats the value with a pattern: "h"/"hh" hour of the day, "n"/"nn" minutes, "s"/"ss" seconds,
// "yyyy" the year, "yy" its last two digits, "mm"/"m" the month (minutes right after an hour code),
// "dd"/"d" the day, "ddd"/"dddd" the short/long day name, "/" and ":" the settings' separators,
// text between double quotes as it is; anything else is copied. "" for a value without a date.
std::wstring FormatDateTime(const std::wstring& APattern, TDateTime AValue, const TFormatSettings& ASettings);
