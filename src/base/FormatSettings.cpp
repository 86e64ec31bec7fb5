/*
 * Reads a locale's separators, pictures and day names into a TFormatSettings and writes date-times
 * by pattern. FormatSettingsOf translates the system's pictures, since FormatDateTime reads
 * different letters, and ProcessFormatSettings keeps one such set for the user's locale.
 * FormatDateTime walks the pattern from left to right and remembers whether an hour came just
 * before, because that decides if "m" means minutes or month.
 */
#include "base/FormatSettings.h"

#include "base/Locale.h"

#include <cwctype>

namespace {

std::wstring LocaleText(LCID ALocale, LCTYPE AType) {
    wchar_t text[128]{};
    // The call returns 0 on failure, including a text too long for the buffer, and the caller then
    // gets an empty string.
    return GetLocaleInfoW(ALocale, AType, text, 128) > 0 ? std::wstring(text) : std::wstring();
}

wchar_t LocaleUnit(LCID ALocale, LCTYPE AType, wchar_t AFallback) {
    const std::wstring text = LocaleText(ALocale, AType);
    return text.empty() ? AFallback : text[0];
}

// The system's date and time pictures in the library's codes: "M" months become "m", "H" hours
// "h", "m" minutes "n", "tt" the AM/PM marker "AMPM"; quoted text stays.
std::wstring TranslatePicture(const std::wstring& APicture) {
    std::wstring pattern;
    bool quoted = false;
    for (size_t i = 0; i < APicture.size(); ++i) {
        const wchar_t c = APicture[i];
        // The system quotes literal text with apostrophes, while FormatDateTime looks for double
        // quotes. Outside quotes "HH:mm tt" becomes "hh:nn AMPM".
        if (c == L'\'') {
            quoted = !quoted;
            pattern += L'"';
        } else if (quoted) {
            pattern += c;
        } else if (c == L'M') {
            pattern += L'm';
        } else if (c == L'H') {
            pattern += L'h';
        } else if (c == L'm') {
            pattern += L'n';
        } else if (c == L't') {
            // The whole run of "t" is consumed, so "tt" yields one marker and not two.
            while (i + 1 < APicture.size() && APicture[i + 1] == L't')
                ++i;
            pattern += L"AMPM";
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// Counts equal letters from AAt without regard to case, so "Mm" is a run of 2. AAt must lie inside
// the text.
size_t RunLength(const std::wstring& AText, size_t AAt) {
    size_t end = AAt;
    const wchar_t c = static_cast<wchar_t>(std::towlower(AText[AAt]));
    while (end < AText.size() && static_cast<wchar_t>(std::towlower(AText[end])) == c)
        ++end;
    return end - AAt;
}

std::wstring TwoDigits(int AValue) {
    return (AValue < 10 ? L"0" : L"") + std::to_wstring(AValue);
}

} // namespace

TFormatSettings FormatSettingsOf(LCID ALocale) {
    TFormatSettings settings;
    settings.DecimalSeparator = LocaleUnit(ALocale, LOCALE_SDECIMAL, L'.');
    settings.ThousandSeparator = LocaleUnit(ALocale, LOCALE_STHOUSAND, L',');
    settings.DateSeparator = LocaleUnit(ALocale, LOCALE_SDATE, L'/');
    // Kept whole beside the single character above, since a locale's separator can be longer than
    // one character.
    settings.DateSeparatorText = LocaleText(ALocale, LOCALE_SDATE);
    if (settings.DateSeparatorText.empty())
        settings.DateSeparatorText = L"/";
    settings.TimeSeparator = LocaleUnit(ALocale, LOCALE_STIME, L':');
    settings.ShortDateFormat = TranslatePicture(LocaleText(ALocale, LOCALE_SSHORTDATE));
    settings.LongDateFormat = TranslatePicture(LocaleText(ALocale, LOCALE_SLONGDATE));
    settings.LongTimeFormat = TranslatePicture(LocaleText(ALocale, LOCALE_STIMEFORMAT));
    settings.ShortTimeFormat = settings.LongTimeFormat;
    // The short time is the long one without its seconds.
    const size_t seconds = settings.ShortTimeFormat.find(L's');
    if (seconds != std::wstring::npos) {
        // The blanks or separators before the seconds go with them: in "h:nn:ss AMPM" the cut
        // starts at the second colon and leaves "h:nn AMPM".
        size_t from = seconds;
        while (from > 0 && !std::iswalpha(settings.ShortTimeFormat[from - 1]))
            --from;
        size_t to = seconds;
        while (to < settings.ShortTimeFormat.size() && settings.ShortTimeFormat[to] == L's')
            ++to;
        settings.ShortTimeFormat.erase(from, to - from);
    }
    for (int day = 0; day < 7; ++day) {
        // The system counts from Monday (LOCALE_SDAYNAME1); ours from Sunday.
        const int system = (day + 6) % 7;
        settings.LongDayNames[static_cast<size_t>(day)] = LocaleText(ALocale, LOCALE_SDAYNAME1 + system);
        settings.ShortDayNames[static_cast<size_t>(day)] =
            LocaleText(ALocale, LOCALE_SABBREVDAYNAME1 + system);
    }
    return settings;
}

const TFormatSettings& ProcessFormatSettings() {
    // Built on the first call and kept, so a later change of the user's settings is not seen by
    // this process.
    static const TFormatSettings settings = FormatSettingsOf(LOCALE_USER_DEFAULT);
    return settings;
}

std::wstring FormatDateTime(const std::wstring& APattern, TDateTime AValue,
                            const TFormatSettings& ASettings) {
    SYSTEMTIME t{};
    if (!DecodeDateTime(AValue, t))
        return L"";
    std::wstring text;
    bool afterHour = false;
    // Looked for once: every hour code of a long pattern would otherwise search it again.
    const bool twelveHours = APattern.find(L"AMPM") != std::wstring::npos;
    for (size_t i = 0; i < APattern.size();) {
        const wchar_t c = APattern[i];
        const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
        if (c == L'"') {
            const size_t close = APattern.find(L'"', i + 1);
            // A quote that is never closed makes the rest of the pattern literal.
            const size_t end = close == std::wstring::npos ? APattern.size() : close;
            text += APattern.substr(i + 1, end - i - 1);
            i = end == APattern.size() ? end : end + 1;
            continue;
        }
        // Tested before the single codes, or the "M" in the marker would be written as a month or
        // minute.
        if (APattern.compare(i, 4, L"AMPM") == 0) {
            text += t.wHour < 12 ? L"AM" : L"PM";
            i += 4;
            continue;
        }
        // Only letters are grouped, so their count can choose the form; other characters are
        // handled one at a time.
        const size_t run = std::iswalpha(c) ? RunLength(APattern, i) : 1;
        switch (lower) {
        case L'h': {
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
            const int hour = twelveHours ? (t.wHour % 12 == 0 ? 12 : t.wHour % 12) : t.wHour;
            text += run >= 2 ? TwoDigits(hour) : std::to_wstring(hour);
            afterHour = true;
            i += run;
            continue;
        }
        case L'n': text += run >= 2 ? TwoDigits(t.wMinute) : std::to_wstring(t.wMinute); break;
        case L's': text += run >= 2 ? TwoDigits(t.wSecond) : std::to_wstring(t.wSecond); break;
        // For 2024, "yyyy" gives 2024 and "yy" gives 24.
        case L'y': text += run >= 3 ? std::to_wstring(t.wYear) : TwoDigits(t.wYear % 100); break;
        case L'm': {
            // In "h:mm" this is the minute, in "mm/dd" the month.
            const int value = afterHour ? t.wMinute : t.wMonth;
            text += run >= 2 ? TwoDigits(value) : std::to_wstring(value);
            break;
        }
        case L'd':
            // For the 7th, "d" gives 7 and "dd" gives 07; longer runs give the day's name.
            // wDayOfWeek counts from Sunday as 0, the order in which the name arrays are filled.
            if (run >= 4)
                text += ASettings.LongDayNames[t.wDayOfWeek];
            else if (run == 3)
                text += ASettings.ShortDayNames[t.wDayOfWeek];
            else
                text += run == 2 ? TwoDigits(t.wDay) : std::to_wstring(t.wDay);
            break;
        case L'/':
            text += ASettings.DateSeparator;
            i += run;
            continue;
        case L':':
            text += ASettings.TimeSeparator;
            i += run;
            continue;
        default:
            text.append(APattern, i, run);
            i += run;
            // Blanks and separators between an hour and "mm" keep "mm" the minutes.
            if (std::iswalpha(c))
                afterHour = false;
            continue;
        }
        // Codes that leave the switch by break end the hour's hold on "m", so in "h:n m" the "m"
        // is the month. The hour and separator cases continue past this line to keep it.
        afterHour = false;
        i += run;
    }
    return text;
}
