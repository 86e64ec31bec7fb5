#pragma once

#include "base/DateTime.h"

#include <windows.h>

#include <cstdint>
#include <string>

// Numbers and dates in the user's regional settings.

// The user's decimal separator (one code unit).
wchar_t DecimalSeparator();

// Shortest general form with up to ADigits significant digits, the exponent written as "E"
// followed by its digits ("1.5E20", "1E-5"); the decimal separator is the user's.
std::wstring FormatFloatGeneral(double AValue, int ADigits);

// A currency amount (ten-thousandths) with as many decimals as it needs, at most four.
std::wstring FormatCurrencyAmount(int64_t AScaled);

// The calendar date and time of day (to the millisecond, never rounded into the next day); false
// for a value outside 1 January 0001 to 31 December 9999, or not a number.
bool DecodeDateTime(TDateTime AValue, SYSTEMTIME& ATime);

// The TDateTime of a calendar date and time of day, milliseconds included.
TDateTime EncodeDateTime(const SYSTEMTIME& ATime) noexcept;

// Short date, a blank and long time; the time is left out when it is exactly midnight. False when
// the value has no date (see DecodeDateTime).
bool TryFormatDateTimeDefault(TDateTime AValue, std::wstring& AText);

// A whole decimal number in ASCII digits with optional sign and surrounding blanks, within Int64.
bool TryParseInteger(const std::wstring& AText, int64_t& AValue);
// A decimal number in the user's notation (their decimal separator, optional exponent), correctly
// rounded; false beyond the range of a double.
bool TryParseFloat(const std::wstring& AText, double& AValue);
