/*
 * Writes counts, sizes, percentages and times as display text, reads dates in the locale's short
 * form and converts between file times and date values. The current time comes from Now, which
 * calls a replaceable clock, so SetClock also governs EstimateTime, NewSec, NewMin and the years
 * that date parsing fills in. Those three functions keep process-wide state between calls, so
 * their results depend on what was called before. Date values count in days, one second being 1 /
 * 86400.
 */
#include "lib/Lib.h"

#include "base/Locale.h"
#include "base/TextConversion.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <vector>

namespace {

TDateTime SystemClock() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return EncodeDateTime(local);
}

TLib::TClock& Clock() {
    // Created on first use, so it is ready even for code that runs during static initialisation.
    static TLib::TClock clock = SystemClock;
    return clock;
}

// The process-wide state of EstimateTime, NewSec and NewMin (all 0 at start).
struct TTickState {
    TDateTime EstimateStart{};
    TDateTime LastEstimate{};
    int LastSecond = 0;
    int LastMinute = 0;
};

TTickState& Ticks() {
    static TTickState state;
    return state;
}

// True, with the value stored, when it differs from the one stored before.
bool StoreIfChanged(int AValue, int& AStored) {
    // The stored values start at 0, so a first call that falls on second or minute 0 reports no
    // change.
    if (AValue == AStored)
        return false;
    AStored = AValue;
    return true;
}

// printf's number with the locale's decimal separator, the alignment blanks trimmed.
std::wstring FormatNumber(const wchar_t* AFormat, double AValue) {
    wchar_t buffer[64];
    swprintf(buffer, 64, AFormat, AValue);
    std::wstring text = TrimBlanks(buffer);
    // Only the first point is replaced, and texts without one, such as whole numbers, stay as they
    // are.
    const size_t point = text.find(L'.');
    if (point != std::wstring::npos)
        text[point] = ProcessFormatSettings().DecimalSeparator;
    return text;
}

SYSTEMTIME Fields(TDateTime AValue) {
    SYSTEMTIME time{};
    DecodeDateTime(AValue, time);
    return time;
}

std::wstring Counted(uint64_t ACount, const wchar_t* AOne, const wchar_t* AMany) {
    // Zero takes the plural form: "0 Minuter", "1 Minut", "2 Minuter".
    return std::to_wstring(ACount) + L" " + (ACount == 1 ? AOne : AMany);
}

bool DaysInMonthOk(int AYear, int AMonth, int ADay) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it serves as an index into the table.
    if (AMonth < 1 || AMonth > 12 || AYear < 1 || AYear > 9999 || ADay < 1)
        return false;
    // 2000 and 2024 are leap years, 1900 is not.
    const bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
    return ADay <= days[AMonth - 1] + (AMonth == 2 && leap ? 1 : 0);
}

// Whole numbers separated by ASeparator; false for anything else or more than AMax parts.
bool Numbers(const std::wstring& AText, wchar_t ASeparator, size_t AMax, std::vector<int>& AParts) {
    AParts.clear();
    std::wstring digits;
    // Runs one step past the end, so that the end of the text closes the last number just as a
    // separator does.
    for (size_t i = 0; i <= AText.size(); ++i) {
        if (i == AText.size() || AText[i] == ASeparator) {
            // An empty part fails, as in "12--5" or after a trailing separator. The limit of four
            // digits also keeps stoi within the range of an int.
            if (digits.empty() || digits.size() > 4 || AParts.size() == AMax)
                return false;
            AParts.push_back(std::stoi(digits));
            digits.clear();
        } else if (AText[i] >= L'0' && AText[i] <= L'9') {
            digits += AText[i];
        } else {
            return false;
        }
    }
    return true;
}

// The date order of a short date pattern: the letters d, m and y in the order they come.
std::wstring DateOrder(const std::wstring& APattern) {
    // Repeated letters count once: "yyyy-mm-dd" gives "ymd" and "dd/MM/yyyy" gives "dmy". A
    // pattern that lacks one of the three falls back to "mdy".
    std::wstring order;
    for (wchar_t c : APattern) {
        const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
        if ((lower == L'd' || lower == L'm' || lower == L'y') && order.find(lower) == std::wstring::npos)
            order += lower;
    }
    return order.size() == 3 ? order : L"mdy";
}

// AResult is written only on success. The date needs at least two parts; a missing year is taken
// from the clock.
bool ParseDate(const std::wstring& AText, TDateTime& AResult) {
    const TFormatSettings& settings = ProcessFormatSettings();
    std::wstring text = TrimBlanks(AText);
    // Date, then an optional time, then an optional AM/PM marker.
    std::wstring datePart = text, timePart, marker;
    const size_t blank = text.find(L' ');
    if (blank != std::wstring::npos) {
        datePart = text.substr(0, blank);
        timePart = TrimBlanks(text.substr(blank + 1));
        const size_t second = timePart.find(L' ');
        if (second != std::wstring::npos) {
            marker = TrimBlanks(timePart.substr(second + 1));
            timePart = timePart.substr(0, second);
        }
    }
    std::vector<int> parts;
    if (!Numbers(datePart, settings.DateSeparator, 3, parts) || parts.size() < 2)
        return false;
    const std::wstring order = DateOrder(settings.ShortDateFormat);
    SYSTEMTIME now = Fields(TLib::Now());
    int day = 0, month = 0, year = now.wYear;
    if (parts.size() == 3) {
        // The conditional chooses which variable receives the part: with the order "ymd", 2024-3-5
        // sets the year to 2024, the month to 3 and the day to 5.
        for (size_t i = 0; i < 3; ++i)
            (order[i] == L'd' ? day : order[i] == L'm' ? month : year) = parts[i];
        // Two-digit years fall in the century window around the current year.
        if (year < 100) {
            // In 2024 the window ends at 2074: 74 becomes 2074, while 75 would be 2075 and so
            // becomes 1975.
            const int century = now.wYear / 100 * 100;
            year += year + century > now.wYear + 50 ? century - 100 : century;
        }
    } else {
        // Day and month alone, in the order they have in the full pattern.
        const std::wstring dayMonth = order.find(L'd') < order.find(L'm') ? L"dm" : L"md";
        (dayMonth[0] == L'd' ? day : month) = parts[0];
        (dayMonth[1] == L'd' ? day : month) = parts[1];
    }
    // Checked once for both forms, so a day such as February 30 never reaches the encoding.
    if (!DaysInMonthOk(year, month, day))
        return false;
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    if (!timePart.empty()) {
        std::vector<int> clock;
        // Hours and minutes are required, seconds are optional and count as 0.
        if (!Numbers(timePart, settings.TimeSeparator, 3, clock) || clock.size() < 2)
            return false;
        int hour = clock[0];
        const bool pm = _wcsicmp(marker.c_str(), L"PM") == 0, am = _wcsicmp(marker.c_str(), L"AM") == 0;
        if (!marker.empty() && !pm && !am)
            return false;
        // With a marker the hour is on the twelve-hour clock: 12 AM becomes 0, 12 PM stays 12 and
        // 1 PM becomes 13.
        if ((pm || am) && (hour < 1 || hour > 12))
            return false;
        if (pm && hour < 12)
            hour += 12;
        if (am && hour == 12)
            hour = 0;
        const int second = clock.size() == 3 ? clock[2] : 0;
        if (hour > 23 || clock[1] > 59 || second > 59)
            return false;
        fields.wHour = static_cast<WORD>(hour);
        fields.wMinute = static_cast<WORD>(clock[1]);
        fields.wSecond = static_cast<WORD>(second);
    } else if (!marker.empty()) {
        return false;
    }
    AResult = EncodeDateTime(fields);
    return true;
}

} // namespace

TLib::TClock TLib::SetClock(TClock AClock) {
    // The old clock is handed back so that a caller can restore it later. An empty function brings
    // the system clock back.
    TClock previous = std::move(Clock());
    Clock() = AClock ? std::move(AClock) : TClock(SystemClock);
    return previous;
}

TDateTime TLib::Now() {
    return Clock()();
}

uint8_t TLib::Percent(uint32_t aCount, uint32_t aTotal) {
    if (aTotal == 0)
        return 0;
    // Cut off, not rounded: 2 of 3 is 66.
    return static_cast<uint8_t>(static_cast<int64_t>(std::trunc(double(aCount) / double(aTotal) * 100.0)));
}

uint8_t TLib::Percent(int64_t aCount, int64_t aTotal) {
    if (aTotal <= 0)
        return 0;
    // Brought below 256 while still a double, so a huge ratio cannot exceed the range of the
    // integer cast. 300 percent gives 300 - 256 = 44.
    const double percent = std::trunc(double(aCount) / double(aTotal) * 100.0);
    // The low eight bits of a percentage beyond a byte, as the unsized result has them.
    return static_cast<uint8_t>(static_cast<int64_t>(std::fmod(percent, 256.0)) & 0xFF);
}

uint8_t TLib::Percent(uint32_t aCount, uint32_t aTotal, double aFactor) {
    // The factor applies to the percentage already cut to a whole number: 2 of 3 with the factor
    // 1.5 is 66 * 1.5 = 99, not 100.
    return static_cast<uint8_t>(static_cast<int64_t>(std::trunc(Percent(aCount, aTotal) * aFactor)) & 0xFF);
}

std::wstring TLib::NiceCount(double aCount) {
    // Infinity and NaN have no digits to group.
    if (!std::isfinite(aCount))
        return FormatNumber(L"%9.0f", aCount);
    const double rounded = std::round(aCount);
    // The sign is left out here and put back at the end, so that it does not count as a digit in
    // the grouping.
    const std::wstring digits = FormatNumber(L"%.0f", std::fabs(rounded));
    std::wstring grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes wherever the digits still to come are a multiple of three: for 1234567
        // that is before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ProcessFormatSettings().ThousandSeparator;
        grouped += digits[i];
    }
    return (rounded < 0 ? L"-" : L"") + grouped;
}

std::wstring TLib::NiceSize(uint64_t aSize) {
    return NiceSize(static_cast<double>(aSize));
}

std::wstring TLib::NiceSize(double aSize) {
    // Zero and NaN show as a dash. The units step by 1024, so 1536 gives 1.5 Kb, with the locale's
    // decimal separator.
    if (aSize == 0 || std::isnan(aSize))
        return L"-";
    if (aSize >= 1073741824.0)
        return FormatNumber(L"%10.1f Gb", aSize / 1073741824.0);
    if (aSize >= 1048576.0)
        return FormatNumber(L"%10.1f Mb", aSize / 1048576.0);
    if (aSize >= 1024.0)
        return FormatNumber(L"%10.1f Kb", aSize / 1024.0);
    return FormatNumber(L"%6.0f b", aSize);
}

std::wstring TLib::NiceTime(TDateTime aTime) {
    // Only the time of day is shown: a value of 1.5 days gives "12h:00m:00s".
    const SYSTEMTIME t = Fields(aTime);
    wchar_t text[32];
    swprintf(text, 32, L"%dh:%02dm:%02ds", t.wHour, t.wMinute, t.wSecond);
    return text;
}

std::wstring TLib::EstimateTime(uint64_t aCount, uint64_t aTotal) {
    TTickState& state = Ticks();
    const TDateTime now = Now();
    // A total of 0 restarts the measurement, which is how a caller begins a new job; otherwise the
    // first call sets the start.
    if (aTotal == 0 || state.EstimateStart.Value <= 0)
        state.EstimateStart = now;
    // Empty when nothing is done yet or less than a second has passed since the last estimate, so
    // a caller can ask on every item and show only the texts that are not empty.
    if (aCount == 0 || now.Value - state.LastEstimate.Value < 1.0 / 86400.0)
        return L"";
    state.LastEstimate = now;
    // The time per finished item times the items left: 25 of 100 done in 30 seconds leaves 90
    // seconds, "1 Minut 30 Sekunder".
    const double remaining = (now.Value - state.EstimateStart.Value) / static_cast<double>(aCount) *
                             static_cast<double>(aTotal - aCount); // wraps when the count passes the total
    // Only the fraction of a day is kept, so whole days drop out. Rounding to milliseconds first
    // keeps a tiny floating-point error from costing a whole second.
    const auto milliseconds = static_cast<uint64_t>(std::llround(std::fmod(remaining, 1.0) * 86400000.0));
    const uint64_t hours = milliseconds / 3600000 % 24, minutes = milliseconds / 60000 % 60,
                   seconds = milliseconds / 1000 % 60;
    if (hours > 0)
        return Counted(hours, L"Timme", L"Timmar") + L" " + Counted(minutes, L"Minut", L"Minuter") + L" " +
               Counted(seconds, L"Sekund", L"Sekunder");
    if (minutes > 0)
        return Counted(minutes, L"Minut", L"Minuter") + L" " + Counted(seconds, L"Sekund", L"Sekunder");
    return Counted(seconds, L"Sekund", L"Sekunder");
}

bool TLib::NewSec() {
    // Only the seconds field is compared, so a call exactly a minute later sees no change.
    return StoreIfChanged(Fields(Now()).wSecond, Ticks().LastSecond);
}

bool TLib::NewMin() {
    return StoreIfChanged(Fields(Now()).wMinute, Ticks().LastMinute);
}

TFormatSettings TLib::DefaultDateFormatSettings() {
    // The system's locale supplies whatever is not replaced below. Minutes are written "nn"
    // because "mm" stands for the month, and the day names begin with Sunday.
    TFormatSettings settings = FormatSettingsOf(LOCALE_SYSTEM_DEFAULT);
    settings.ShortDateFormat = L"yyyy-mm-dd";
    settings.ShortTimeFormat = L"hh:nn:ss";
    settings.LongTimeFormat = L"hh:nn:ss";
    settings.LongDayNames = {L"S\u00F6ndag", L"M\u00E5ndag", L"Tisdag",     L"Onsdag",
                             L"Torsdag",     L"Fredag",      L"L\u00F6rdag"};
    settings.ShortDayNames = {L"S\u00F6", L"M\u00E5", L"Ti", L"On", L"To", L"Fr", L"L\u00F6"};
    return settings;
}

TDateTime TLib::StringToDate(const std::wstring& ADate, TDateTime ADefaultDate) {
    TDateTime result{};
    if (ParseDate(ADate, result))
        return result;
    // A default of 0 means that none was given, and the current time takes its place.
    return ADefaultDate.Value != 0 ? ADefaultDate : Now();
}

TDateTime TLib::FileTimeToDateTime(const FILETIME& aDate) {
    SYSTEMTIME utc{}, local{};
    // Uses the time zone set on the machine. A failure in either step gives the zero date.
    if (!FileTimeToSystemTime(&aDate, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return TDateTime{};
    return EncodeDateTime(local);
}

FILETIME TLib::DateTimeToFileTime(TDateTime ADate) {
    SYSTEMTIME fields{};
    FILETIME result{};
    // The fields go over without a time zone step, so a caller who needs a UTC file time has to
    // pass a UTC value. A failure gives a zero FILETIME.
    if (!DecodeDateTime(ADate, fields) || !SystemTimeToFileTime(&fields, &result))
        return FILETIME{};
    return result;
}
