/*
 * Converts numbers, currency amounts and dates to and from text in the user's regional settings.
 * DecimalSeparator asks the system on every call, and the float and currency formatters and
 * TryParseFloat all go through it, so they agree on the separator. Date work runs through a count
 * of days from 1 March of year 0: DecodeDateTime turns it into a calendar date, EncodeDateTime
 * goes the other way, and TryFormatDateTimeDefault decodes first and lets the system write the
 * result. The two parsers and DecodeDateTime set their output only when they return true.
 */
#include "base/Locale.h"

#include "base/TextConversion.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

wchar_t DecimalSeparator() {
    wchar_t separator[4]{};
    // The returned count includes the terminating zero, so 0 is a failure and 1 an empty
    // separator; both fall back to a point.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) < 2)
        return L'.';
    return separator[0];
}

std::wstring FormatFloatGeneral(double AValue, int ADigits) {
    if (std::isnan(AValue))
        return L"NAN";
    if (std::isinf(AValue))
        return AValue > 0 ? L"INF" : L"-INF";
    wchar_t buffer[64];
    // G drops trailing zeros and switches to an exponent when that is below -4 or not below
    // ADigits.
    swprintf(buffer, 64, L"%.*G", ADigits, AValue);
    std::wstring text = buffer;
    // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5".
    const size_t e = text.find(L'E');
    if (e != std::wstring::npos) {
        std::wstring mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == L'-';
        if (!exponent.empty() && (exponent[0] == L'+' || exponent[0] == L'-'))
            exponent.erase(0, 1);
        // The min keeps the last digit, so an exponent of zeros only would still leave one "0".
        exponent.erase(0, std::min(exponent.find_first_not_of(L'0'), exponent.size() - 1));
        text = mantissa + L"E" + (negative ? L"-" : L"") + exponent;
    }
    const size_t point = text.find(L'.');
    if (point != std::wstring::npos)
        text[point] = DecimalSeparator();
    return text;
}

std::wstring FormatCurrencyAmount(int64_t AScaled) {
    const bool negative = AScaled < 0;
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude has no
    // signed counterpart.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(AScaled) : static_cast<uint64_t>(AScaled);
    std::wstring text = (negative ? L"-" : L"") + std::to_wstring(magnitude / 10000);
    // Adding 10000 keeps the leading zeros of the fraction: 10500 gives 1 and 500, then "10500"
    // without its first digit is "0500", trimmed to "05", so the text is "1.05" with a point as
    // separator.
    std::wstring fraction = std::to_wstring(10000 + magnitude % 10000).substr(1);
    // With zeros only, find_last_not_of gives npos, which plus 1 is 0, so the whole fraction goes
    // and no separator is written.
    fraction.erase(fraction.find_last_not_of(L'0') + 1);
    if (!fraction.empty())
        text += DecimalSeparator() + fraction;
    return text;
}

bool DecodeDateTime(TDateTime AValue, SYSTEMTIME& ATime) {
    const double value = AValue.Value;
    // 1 January of year 1 up to the end of 31 December 9999.
    if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0)
        return false;
    // Truncation goes towards zero and the fraction is taken without its sign, so -1.25 is day -1
    // at 06:00, not 18:00 of the day before.
    const double day = std::trunc(value);
    // The time of day to the millisecond, never rounded up into the next day.
    const auto milliseconds =
        std::min<int64_t>(std::llround(std::fabs(value - day) * 86400000.0), 86400000 - 1);
    // Days since 1 March of year 0, then the civil date (proleptic Gregorian calendar).
    const int64_t days = static_cast<int64_t>(day) + 693899;
    // An era is 400 years or 146097 days, after which the calendar repeats. Day 0 gives days =
    // 693899, era 4 and dayOfEra 109511.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era,
    // 146096, in year 399 instead of 400. For 109511 the result is 299.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years start in March here, so the leap day comes last and the month lengths follow one
    // linear formula. Day 304 of the year gives shifted month 9, December, and day of month 30:
    // with era 4 and year 299 that is 30 December 1899.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t dayOfMonth = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    ATime = SYSTEMTIME{};
    ATime.wYear = static_cast<WORD>(year);
    ATime.wMonth = static_cast<WORD>(month);
    ATime.wDay = static_cast<WORD>(dayOfMonth);
    // 1 January of year 1 was a Monday.
    ATime.wDayOfWeek = static_cast<WORD>(((static_cast<int64_t>(day) + 693593) % 7 + 1) % 7);
    ATime.wHour = static_cast<WORD>(milliseconds / 3600000);
    ATime.wMinute = static_cast<WORD>(milliseconds / 60000 % 60);
    ATime.wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
    ATime.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
    return true;
}

// The fields are taken as they are, without a range check, and wDayOfWeek is ignored.
TDateTime EncodeDateTime(const SYSTEMTIME& ATime) noexcept {
    // Days from the civil date (the inverse of DecodeDateTime's), counted from 30 December 1899.
    const int64_t year = ATime.wYear - (ATime.wMonth <= 2 ? 1 : 0);
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t month = ATime.wMonth, shiftedMonth = month > 2 ? month - 3 : month + 9;
    // The same month formula as in DecodeDateTime: 30 December has shifted month 9, hence 275 + 30
    // - 1 = 304.
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + ATime.wDay - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 693899;
    // A fraction of a day. 06:00 on 29 December 1899 has days -1 and time 0.25 and becomes -1.25,
    // which DecodeDateTime reads back the same way.
    const double time =
        (((ATime.wHour * 60.0 + ATime.wMinute) * 60.0 + ATime.wSecond) * 1000.0 + ATime.wMilliseconds) /
        86400000.0;
    // Before 30 December 1899 the fraction still counts forward from midnight, but away from 0.
    return TDateTime{days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time};
}

bool TryFormatDateTimeDefault(TDateTime AValue, std::wstring& AText) {
    SYSTEMTIME time{};
    if (!DecodeDateTime(AValue, time))
        return false;
    wchar_t date[128]{}, clock[128]{};
    if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128, nullptr) == 0)
        return false;
    AText = date;
    double whole = 0;
    // Tests the raw fraction, not the decoded clock, so a value a fraction of a millisecond past
    // midnight still gets a time.
    if (std::modf(AValue.Value, &whole) != 0.0) {
        if (GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, clock, 128) == 0)
            return false;
        AText += L" ";
        AText += clock;
    }
    return true;
}

bool TryParseInteger(const std::wstring& AText, int64_t& AValue) {
    const std::wstring text = TrimBlanks(AText);
    if (text.empty())
        return false;
    const bool negative = text[0] == L'-';
    size_t i = (negative || text[0] == L'+') ? 1 : 0;
    if (i == text.size())
        return false;
    // Only ASCII digits to the very end, and nothing beyond the range of Int64.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        const auto digit = static_cast<uint64_t>(text[i] - L'0');
        // Checks before multiplying, so magnitude cannot overflow. At 922337203685477580 a
        // positive number may still take the digit 7 but not 8.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    AValue = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryParseFloat(const std::wstring& AText, double& AValue) {
    const std::wstring text = TrimBlanks(AText);
    if (text.empty())
        return false;
    const wchar_t separator = DecimalSeparator();
    // Plain decimal notation in ASCII only: no hexadecimal, no "inf" or "nan".
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // from_chars knows only the point, whatever the locale. A second separator passes here and
        // is caught below, where parsing stops before the end.
        if (c == separator)
            narrow += '.';
        else if (c == L'.' && separator != L'.')
            return false; // a point is not a decimal separator here
        else if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'e' || c == L'E')
            narrow += static_cast<char>(c);
        else
            return false;
    }
    // from_chars rounds correctly but takes no plus sign.
    const char* first = narrow.data();
    const char* last = narrow.data() + narrow.size();
    if (*first == '+') {
        ++first;
        // Once the plus is skipped, from_chars would accept the minus of "+-5", so a second sign
        // is refused here.
        if (first == last || *first == '-' || *first == '+')
            return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Also rejects text that is a number only at its start, such as "1e" or "1.2.3".
    if (end != last)
        return false;
    // from_chars reports overflow and underflow alike and leaves value untouched; strtod tells
    // them apart.
    if (error == std::errc::result_out_of_range) {
        // Too large has no value; too small is (nearly) zero.
        value = std::strtod(narrow.c_str(), nullptr);
        if (std::isinf(value))
            return false;
    } else if (error != std::errc()) {
        return false;
    }
    AValue = value;
    return true;
}
