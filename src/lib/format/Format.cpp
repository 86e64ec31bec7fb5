#include "lib/Lib.h"

#include "base/FormatSettings.h"
#include "base/Locale.h"
#include "base/Replaceable.h"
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

TReplaceable<TLib::TClock>& Clock() {
    static TReplaceable<TLib::TClock> clock(SystemClock);
    return clock;
}

// Time for measuring how long something took, in days: the system's tick count, which neither a
// change of the clock nor of daylight saving moves; a clock set by SetClock stands in for it.
double ElapsedDays() {
    return Clock().IsSystem() ? static_cast<double>(GetTickCount64()) / 86400000.0 : TLib::Now().Value;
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
    if (AValue == AStored)
        return false;
    AStored = AValue;
    return true;
}

// The number with ADecimals decimals and the locale's decimal separator, then AUnit. The text is
// as long as the number needs (1e300 has 301 digits).
std::wstring FormatNumber(double AValue, int ADecimals, const wchar_t* AUnit = L"") {
    const int length = std::snprintf(nullptr, 0, "%.*f", ADecimals, AValue);
    if (length <= 0)
        return L"";
    std::string narrow(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(narrow.data(), narrow.size(), "%.*f", ADecimals, AValue);
    narrow.resize(static_cast<size_t>(length));
    std::wstring text = std::wstring(narrow.begin(), narrow.end()) + AUnit;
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
    return std::to_wstring(ACount) + L" " + (ACount == 1 ? AOne : AMany);
}

bool DaysInMonthOk(int AYear, int AMonth, int ADay) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AMonth < 1 || AMonth > 12 || AYear < 1 || AYear > 9999 || ADay < 1)
        return false;
    const bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
    return ADay <= days[AMonth - 1] + (AMonth == 2 && leap ? 1 : 0);
}

// Whole numbers separated by ASeparator; false for anything else or more than AMax parts.
bool Numbers(const std::wstring& AText, wchar_t ASeparator, size_t AMax, std::vector<int>& AParts) {
    AParts.clear();
    std::wstring digits;
    for (size_t i = 0; i <= AText.size(); ++i) {
        if (i == AText.size() || AText[i] == ASeparator) {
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
    std::wstring order;
    for (wchar_t c : APattern) {
        const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
        if ((lower == L'd' || lower == L'm' || lower == L'y') && order.find(lower) == std::wstring::npos)
            order += lower;
    }
    return order.size() == 3 ? order : L"mdy";
}

// Reads the date at the start of AText: two or three whole numbers of up to four digits, each
// pair joined by the locale's whole separator (which may be longer than one character, ". " in
// ko-KR), and the separator's last mark once more at the end where the locale writes one
// ("2024. 1. 15."). AEnd is where the date stops: the end of the text or a blank.
bool ReadDateNumbers(const std::wstring& AText, const std::wstring& ASeparator, std::vector<int>& AParts,
                     size_t& AEnd) {
    AParts.clear();
    const std::wstring mark = TrimBlanks(ASeparator);
    size_t at = 0;
    for (;;) {
        size_t digits = 0;
        while (at + digits < AText.size() && AText[at + digits] >= L'0' && AText[at + digits] <= L'9')
            ++digits;
        if (digits == 0 || digits > 4)
            return false;
        AParts.push_back(std::stoi(AText.substr(at, digits)));
        at += digits;
        const bool joined = !ASeparator.empty() && AText.compare(at, ASeparator.size(), ASeparator) == 0;
        if (joined && AParts.size() < 3 && at + ASeparator.size() < AText.size() &&
            AText[at + ASeparator.size()] >= L'0' && AText[at + ASeparator.size()] <= L'9') {
            at += ASeparator.size();
            continue;
        }
        // A closing mark, as in "15." or "15. " before the time.
        if (!mark.empty() && mark != ASeparator && AText.compare(at, mark.size(), mark) == 0)
            at += mark.size();
        AEnd = at;
        return at == AText.size() || AText[at] == L' ';
    }
}

bool ParseDate(const std::wstring& AText, TDateTime& AResult) {
    const TFormatSettings& settings = ProcessFormatSettings();
    const std::wstring text = TrimBlanks(AText);
    // Date, then an optional time, then an optional AM/PM marker.
    std::vector<int> parts;
    size_t dateEnd = 0;
    if (!ReadDateNumbers(text, settings.DateSeparatorText, parts, dateEnd) || parts.size() < 2)
        return false;
    std::wstring timePart = TrimBlanks(text.substr(dateEnd)), marker;
    const size_t blank = timePart.find(L' ');
    if (blank != std::wstring::npos) {
        marker = TrimBlanks(timePart.substr(blank + 1));
        timePart = timePart.substr(0, blank);
    }
    const std::wstring order = DateOrder(settings.ShortDateFormat);
    SYSTEMTIME now = Fields(TLib::Now());
    int day = 0, month = 0, year = now.wYear;
    if (parts.size() == 3) {
        for (size_t i = 0; i < 3; ++i)
            (order[i] == L'd' ? day : order[i] == L'm' ? month : year) = parts[i];
        // Two-digit years fall in the century window around the current year.
        if (year < 100) {
            const int century = now.wYear / 100 * 100;
            year += year + century > now.wYear + 50 ? century - 100 : century;
        }
    } else {
        // Day and month alone, in the order they have in the full pattern.
        const std::wstring dayMonth = order.find(L'd') < order.find(L'm') ? L"dm" : L"md";
        (dayMonth[0] == L'd' ? day : month) = parts[0];
        (dayMonth[1] == L'd' ? day : month) = parts[1];
    }
    if (!DaysInMonthOk(year, month, day))
        return false;
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    if (!timePart.empty()) {
        std::vector<int> clock;
        if (!Numbers(timePart, settings.TimeSeparator, 3, clock) || clock.size() < 2)
            return false;
        int hour = clock[0];
        const bool pm = _wcsicmp(marker.c_str(), L"PM") == 0, am = _wcsicmp(marker.c_str(), L"AM") == 0;
        if (!marker.empty() && !pm && !am)
            return false;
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
    // Times of the other clock mean nothing to an estimate under this one.
    Ticks().EstimateStart = TDateTime{};
    Ticks().LastEstimate = TDateTime{};
    return Clock().Replace(std::move(AClock));
}

TDateTime TLib::Now() {
    return Clock()();
}

uint8_t TLib::Percent(uint32_t aCount, uint32_t aTotal) {
    if (aTotal == 0)
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(std::trunc(double(aCount) / double(aTotal) * 100.0)));
}

uint8_t TLib::Percent(int64_t aCount, int64_t aTotal) {
    if (aTotal <= 0)
        return 0;
    const double percent = std::trunc(double(aCount) / double(aTotal) * 100.0);
    // The low eight bits of a percentage beyond a byte, as the unsized result has them.
    return static_cast<uint8_t>(static_cast<int64_t>(std::fmod(percent, 256.0)) & 0xFF);
}

uint8_t TLib::Percent(uint32_t aCount, uint32_t aTotal, double aFactor) {
    // The low eight bits of the whole number, taken in floating point: exact for every finite
    // value, where a conversion to an integer type is undefined beyond its range. A factor that
    // makes no number (NaN, an infinity) gives 0.
    const double scaled = std::trunc(Percent(aCount, aTotal) * aFactor);
    if (!std::isfinite(scaled))
        return 0;
    double low = std::fmod(scaled, 256.0);
    if (low < 0)
        low += 256.0;
    return static_cast<uint8_t>(low);
}

std::wstring TLib::NiceCount(double aCount) {
    if (!std::isfinite(aCount))
        return FormatNumber(aCount, 0);
    const double rounded = std::round(aCount);
    const std::wstring digits = FormatNumber(std::fabs(rounded), 0);
    std::wstring grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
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
    // No size at all, and one that is not a number or infinite, has no figure to give.
    if (aSize == 0 || !std::isfinite(aSize))
        return L"-";
    if (aSize >= 1073741824.0)
        return FormatNumber(aSize / 1073741824.0, 1, L" Gb");
    if (aSize >= 1048576.0)
        return FormatNumber(aSize / 1048576.0, 1, L" Mb");
    if (aSize >= 1024.0)
        return FormatNumber(aSize / 1024.0, 1, L" Kb");
    return FormatNumber(aSize, 0, L" b");
}

std::wstring TLib::NiceTime(TDateTime aTime) {
    const SYSTEMTIME t = Fields(aTime);
    wchar_t text[32];
    swprintf(text, 32, L"%dh:%02dm:%02ds", t.wHour, t.wMinute, t.wSecond);
    return text;
}

std::wstring TLib::EstimateTime(uint64_t aCount, uint64_t aTotal) {
    TTickState& state = Ticks();
    const TDateTime now{ElapsedDays()};
    if (aTotal == 0 || state.EstimateStart.Value <= 0)
        state.EstimateStart = now;
    // A count past the total has no time left to estimate.
    if (aCount == 0 || aCount > aTotal || now.Value - state.LastEstimate.Value < 1.0 / 86400.0)
        return L"";
    state.LastEstimate = now;
    const double remaining = (now.Value - state.EstimateStart.Value) / static_cast<double>(aCount) *
                             static_cast<double>(aTotal - aCount);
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
    return StoreIfChanged(Fields(Now()).wSecond, Ticks().LastSecond);
}

bool TLib::NewMin() {
    return StoreIfChanged(Fields(Now()).wMinute, Ticks().LastMinute);
}

TFormatSettings TLib::DefaultDateFormatSettings() {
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
    return ADefaultDate.Value != 0 ? ADefaultDate : Now();
}

TDateTime TLib::FileTimeToDateTime(const FILETIME& aDate) {
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&aDate, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return TDateTime{};
    return EncodeDateTime(local);
}

FILETIME TLib::DateTimeToFileTime(TDateTime ADate) {
    SYSTEMTIME fields{};
    FILETIME result{};
    if (!DecodeDateTime(ADate, fields) || !SystemTimeToFileTime(&fields, &result))
        return FILETIME{};
    return result;
}
