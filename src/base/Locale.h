#pragma once

#include "base/DateTime.h"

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

// Short date, a blank and long time; the time is left out when it is exactly midnight.
std::wstring FormatDateTimeDefault(TDateTime AValue);

// A whole decimal number with optional sign and surrounding blanks.
bool TryParseInteger(const std::wstring& AText, int64_t& AValue);
// A decimal number in the user's notation (their decimal separator, optional exponent).
bool TryParseFloat(const std::wstring& AText, double& AValue);
