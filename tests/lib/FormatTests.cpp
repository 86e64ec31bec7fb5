// Formatting and dates. ctest runs this program under a locale with a decimal point (en-US) and
// one with a decimal comma (sv-SE); TONELATCH_EXPECT_LOCALE says which.
#include "base/FormatSettings.h"
#include "base/Locale.h"
#include "lib/Lib.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Swedish() {
    const char* locale = std::getenv("TONELATCH_EXPECT_LOCALE");
    return locale && std::string(locale) == "sv";
}

// ko-KR writes its dates "2013. 2. 3.": a separator of two characters and one at the end.
bool Korean() {
    const char* locale = std::getenv("TONELATCH_EXPECT_LOCALE");
    return locale && std::string(locale) == "ko";
}

// The texts below are written with '.' and ','; in Swedish they read ',' and a no-break space.
std::wstring InLocale(std::wstring AText) {
    if (!Swedish())
        return AText;
    for (wchar_t& c : AText)
        c = c == L'.' ? L',' : c == L',' ? L'\u00A0' : c;
    return AText;
}

// A clock the test sets by hand. The estimate's state is the process's, so every test starts
// later than the one before.
class ClockTest : public testing::Test {
protected:
    void SetUp() override {
        static double next = 45000.5;
        Time.Value = next;
        next += 10;
        FPrevious = TLib::SetClock([this] { return Time; });
    }
    void TearDown() override { TLib::SetClock(std::move(FPrevious)); }
    void Advance(double ASeconds) { Time.Value += ASeconds / 86400.0; }

    TDateTime Time{45000.5};

private:
    TLib::TClock FPrevious;
};

TEST(FormatLocaleTest, TheLocaleIsTheOneAskedFor) {
    ASSERT_NE(std::getenv("TONELATCH_EXPECT_LOCALE"), nullptr) << "ctest sets TONELATCH_EXPECT_LOCALE";
    EXPECT_EQ(ProcessFormatSettings().DecimalSeparator, Swedish() ? L',' : L'.');
}

TEST(PercentTest, TruncatesAndScalesTheWholePercentage) {
    EXPECT_EQ(TLib::Percent(1u, 3u), 33);
    EXPECT_EQ(TLib::Percent(2u, 3u), 66);
    EXPECT_EQ(TLib::Percent(5u, 0u), 0);
    EXPECT_EQ(TLib::Percent(1u, 3u, 0.5), 16);
    EXPECT_EQ(TLib::Percent(int64_t{2}, int64_t{3}), 66);
    EXPECT_EQ(TLib::Percent(int64_t{5}, int64_t{-1}), 0);
    EXPECT_EQ(TLib::Percent(int64_t{1} << 40, int64_t{1} << 41), 50) << "no overflow in 64 bits";
    EXPECT_EQ(TLib::Percent(3u, 1u), 44) << "300 keeps its low eight bits";
}

// A factor that takes the percentage beyond any integer keeps the exact low eight bits of the
// whole number (taken in floating point, no conversion out of range); one that makes no number
// gives 0.
TEST(PercentTest, AHugeOrMeaninglessFactorStaysDefined) {
    const struct {
        double Factor;
        uint8_t Expected;
    } rows[] = {
        {1e300, 0},                    // 33e300 is a multiple of 256
        {-3.0, 157},                   // -99: its low eight bits
        {1e18, 0},                     // 3.3e19, past the signed 64-bit range
        {std::ldexp(1.0, 70), 0},      // 33 * 2^70
        {std::nan(""), 0},
        {INFINITY, 0},
        {-INFINITY, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TLib::Percent(1u, 3u, row.Factor), row.Expected) << row.Factor;
}

TEST(NiceSizeTest, UnitsOf1024WithTheLocalesSeparator) {
    struct TCase {
        uint64_t Size;
        std::wstring Text;
    };
    for (const TCase& c :
         {TCase{0, L"-"}, TCase{1023, L"1023 b"}, TCase{1024, L"1.0 Kb"}, TCase{1536, L"1.5 Kb"},
          TCase{1048576, L"1.0 Mb"}, TCase{uint64_t{5} << 40, L"5120.0 Gb"}, TCase{1073741823, L"1024.0 Mb"}})
        EXPECT_EQ(TLib::NiceSize(c.Size), InLocale(c.Text)) << c.Size;
    EXPECT_EQ(TLib::NiceSize(-5.0), L"-5 b");
    EXPECT_EQ(TLib::NiceSize(std::nan("")), L"-");
    EXPECT_EQ(TLib::NiceSize(INFINITY), L"-") << "as meaningless as NaN";
    EXPECT_EQ(TLib::NiceSize(-INFINITY), L"-");
}

// A number of any size is written whole, with its unit.
TEST(NiceSizeTest, HugeNumbersKeepEveryDigitAndTheirUnit) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.1f", 1e80 / 1073741824.0);
    const std::wstring gigabytes = InLocale(std::wstring(digits, digits + std::strlen(digits)) + L" Gb");
    EXPECT_EQ(TLib::NiceSize(1e80), gigabytes);
    std::snprintf(digits, sizeof digits, "%.0f", -1e70);
    EXPECT_EQ(TLib::NiceSize(-1e70), std::wstring(digits, digits + std::strlen(digits)) + L" b");

    std::snprintf(digits, sizeof digits, "%.0f", 1e70);
    const std::string plain = digits;
    std::wstring grouped;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0)
            grouped += L',';
        grouped += static_cast<wchar_t>(plain[i]);
    }
    EXPECT_EQ(TLib::NiceCount(1e70), InLocale(grouped));
    EXPECT_EQ(TLib::NiceCount(1e70).size(), 71u + 23u) << "71 digits in 24 groups";
}

TEST(NiceCountTest, RoundedAndGroupedInThousands) {
    EXPECT_EQ(TLib::NiceCount(1234567), InLocale(L"1,234,567"));
    EXPECT_EQ(TLib::NiceCount(0.4), L"0");
    EXPECT_EQ(TLib::NiceCount(999), L"999");
    EXPECT_EQ(TLib::NiceCount(-1234.6), InLocale(L"-1,235"));
}

TEST(NiceTimeTest, TheTimeOfDayWithoutDays) {
    EXPECT_EQ(TLib::NiceTime(TDateTime{1.5 / 24}), L"1h:30m:00s");
    EXPECT_EQ(TLib::NiceTime(TDateTime{1 + 2.0 / 24}), L"2h:00m:00s");
}

TEST_F(ClockTest, EstimateTimeWordsAndRounding) {
    struct TCase {
        double SecondsLeft;
        std::wstring Text;
    };
    for (const TCase& c :
         {TCase{10, L"10 Sekunder"}, TCase{1, L"1 Sekund"}, TCase{61, L"1 Minut 1 Sekund"},
          TCase{3661, L"1 Timme 1 Minut 1 Sekund"}, TCase{7200, L"2 Timmar 0 Minuter 0 Sekunder"},
          TCase{25 * 3600, L"1 Timme 0 Minuter 0 Sekunder"}, TCase{0.9994, L"0 Sekunder"}}) {
        TLib::EstimateTime(0, 0); // restarts the clock
        Advance(c.SecondsLeft);   // half of 100 steps took as long as the other half will
        EXPECT_EQ(TLib::EstimateTime(50, 100), c.Text) << c.SecondsLeft;
        Advance(2);
    }
}

TEST_F(ClockTest, OneEstimateASecondAndNoneWithoutAStepDone) {
    TLib::EstimateTime(0, 0);
    Advance(10);
    EXPECT_NE(TLib::EstimateTime(50, 100), L"");
    Advance(0.5);
    EXPECT_EQ(TLib::EstimateTime(60, 100), L"") << "within the same second";
    Advance(1);
    EXPECT_NE(TLib::EstimateTime(60, 100), L"");
    Advance(2);
    EXPECT_EQ(TLib::EstimateTime(0, 100), L"") << "no step done";
}

TEST_F(ClockTest, NoEstimateOnceTheCountIsPastTheTotal) {
    TLib::EstimateTime(0, 0);
    Advance(10);
    EXPECT_EQ(TLib::EstimateTime(150, 100), L"");
    Advance(2);
    EXPECT_EQ(TLib::EstimateTime(100, 100), L"0 Sekunder") << "at the total, nothing is left";
}

// Without a test clock the elapsed time comes from the tick count: a change of the wall clock
// (as when daylight saving ends and the hour repeats) does not move it. A real second passes here.
TEST(EstimateTimeTest, ElapsedTimeIsMeasuredOnAMonotonicClock) {
    const TLib::TClock previous = TLib::SetClock(nullptr);
    TLib::EstimateTime(0, 0);
    Sleep(1100);
    // Half of the steps took about a second: about a second remains, whatever the wall clock says.
    const std::wstring estimate = TLib::EstimateTime(50, 100);
    EXPECT_TRUE(estimate == L"1 Sekund" || estimate == L"2 Sekunder") << testing::PrintToString(estimate);
    TLib::SetClock(previous);
}

TEST_F(ClockTest, NewSecAndNewMinTickOncePerChange) {
    Time = TDateTime{45000.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0}; // 10:20:30
    TLib::NewSec();
    TLib::NewMin();
    EXPECT_FALSE(TLib::NewSec()) << "the same second";
    Advance(1);
    EXPECT_TRUE(TLib::NewSec());
    EXPECT_FALSE(TLib::NewSec());
    EXPECT_FALSE(TLib::NewMin()) << "the same minute";
    Advance(60);
    EXPECT_TRUE(TLib::NewMin());
    EXPECT_FALSE(TLib::NewMin());
}

TEST(DefaultDateFormatTest, IsoDatesTwentyFourHourTimesAndSwedishDays) {
    const TFormatSettings settings = TLib::DefaultDateFormatSettings();
    SYSTEMTIME fields{2013, 2, 0, 3, 4, 5, 6, 0};
    const TDateTime value = EncodeDateTime(fields);
    EXPECT_EQ(FormatDateTime(settings.ShortDateFormat, value, settings), L"2013-02-03");
    EXPECT_EQ(FormatDateTime(settings.ShortTimeFormat, value, settings), L"04:05:06");
    EXPECT_EQ(FormatDateTime(settings.LongTimeFormat, value, settings), L"04:05:06");
    EXPECT_EQ(FormatDateTime(L"dddd", value, settings), L"S\u00F6ndag");
    EXPECT_EQ(FormatDateTime(L"ddd", value, settings), L"S\u00F6");
}

TEST(FormatDateTimeTest, PatternCodes) {
    const TFormatSettings& settings = TLib::DefaultDateFormatSettings();
    SYSTEMTIME fields{2024, 11, 0, 7, 17, 8, 9, 0};
    const TDateTime value = EncodeDateTime(fields);
    struct TCase {
        std::wstring Pattern, Text;
    };
    for (const TCase& c :
         {TCase{L"yyyy-mm-dd hh:mm:ss", L"2024-11-07 17:08:09"}, TCase{L"h\"h\"n", L"17h8"},
          TCase{L"hh mm", L"17 08"}, TCase{L"d.m.yy", L"7.11.24"}, TCase{L"\"open quote", L"open quote"}})
        EXPECT_EQ(FormatDateTime(c.Pattern, value, settings), c.Text) << testing::PrintToString(c.Pattern);
    EXPECT_EQ(FormatDateTime(L"hh", TDateTime{3.75}, settings), L"18") << "days never show in an hour";
}

TEST_F(ClockTest, StringToDateInTheLocalesOrderWithFallBacks) {
    const TDateTime fallBack{40000.25};
    const std::wstring date = Swedish() ? L"2013-02-03" : Korean() ? L"2013. 2. 3." : L"2/3/2013";
    const std::wstring dateTime = Swedish()  ? L"2013-02-03 04:05:06"
                                  : Korean() ? L"2013. 2. 3. 4:05:06"
                                             : L"2/3/2013 4:05:06 AM";
    SYSTEMTIME fields{2013, 2, 0, 3, 0, 0, 0, 0};
    EXPECT_EQ(TLib::StringToDate(date, fallBack).Value, EncodeDateTime(fields).Value);
    fields.wHour = 4, fields.wMinute = 5, fields.wSecond = 6;
    EXPECT_EQ(TLib::StringToDate(dateTime, fallBack).Value, EncodeDateTime(fields).Value);
    for (const wchar_t* bad : {L"not a date", L"", L"31/31/2013", L"2013-13-01", L"2/30/2013 25:00"})
        EXPECT_EQ(TLib::StringToDate(bad, fallBack).Value, fallBack.Value)
            << testing::PrintToString(std::wstring(bad));
    EXPECT_EQ(TLib::StringToDate(L"not a date", TDateTime{}).Value, Time.Value) << "now, from the clock";
}

TEST(FileTimeTest, DateTimeToFileTimeTakesTheFieldsAsTheyAre) {
    SYSTEMTIME fields{2024, 7, 0, 1, 12, 0, 0, 0};
    const FILETIME file = TLib::DateTimeToFileTime(EncodeDateTime(fields));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wHour, 12) << "no time-zone conversion";
    const FILETIME early = TLib::DateTimeToFileTime(TDateTime{-200000.0});
    EXPECT_EQ(early.dwLowDateTime | early.dwHighDateTime, 0u) << "before 1601";
}

TEST(FileTimeTest, FileTimesGetTheDaylightSavingRuleOfTheirOwnDate) {
    // Offsets from UTC that the host's `date` prints for these instants, handed over by ctest
    // (TONELATCH_EXPECT_OFFSETS="summer winter" in hours, for the zone in TZ).
    const char* expected = std::getenv("TONELATCH_EXPECT_OFFSETS");
    if (!expected)
        GTEST_SKIP() << "run by ctest with a time zone and its offsets";
    double summerOffset = 0, winterOffset = 0;
    ASSERT_EQ(std::sscanf(expected, "%lf %lf", &summerOffset, &winterOffset), 2);
    const auto fileTime = [](WORD AYear, WORD AMonth) {
        SYSTEMTIME utc{AYear, AMonth, 0, 15, 12, 0, 0, 0};
        FILETIME file{};
        SystemTimeToFileTime(&utc, &file);
        return file;
    };
    const TDateTime summer = TLib::FileTimeToDateTime(fileTime(2024, 7));
    const TDateTime winter = TLib::FileTimeToDateTime(fileTime(2024, 1));
    SYSTEMTIME noonJuly{2024, 7, 0, 15, 12, 0, 0, 0}, noonJanuary{2024, 1, 0, 15, 12, 0, 0, 0};
    EXPECT_NEAR((summer.Value - EncodeDateTime(noonJuly).Value) * 24, summerOffset, 1e-6);
    EXPECT_NEAR((winter.Value - EncodeDateTime(noonJanuary).Value) * 24, winterOffset, 1e-6);
}

// A pattern's length costs time in proportion: a million characters of hour codes and blanks
// (every one of which once searched the whole pattern again) are done in a moment.
TEST(GetAppDateTest, ALongPatternTakesTimeInProportion) {
    wchar_t self[MAX_PATH];
    const std::wstring program(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring pattern;
    for (int i = 0; i < 500000; ++i)
        pattern += L"h ";
    const std::wstring text = TLib::GetAppDate(program, pattern);
    ASSERT_EQ(text.size() % 2, 0u);
    EXPECT_GE(text.size(), pattern.size()) << "one or two digits for every code";
}

TEST(FileTimeTest, GetAppDateTakesTodaysOffsetNotTheOneOfTheFilesDate) {
    // The third offset is the host's for now; the file's date lies in the other season.
    const char* expected = std::getenv("TONELATCH_EXPECT_OFFSETS");
    if (!expected)
        GTEST_SKIP() << "run by ctest with a time zone and its offsets";
    double summerOffset = 0, winterOffset = 0, nowOffset = 0;
    ASSERT_EQ(std::sscanf(expected, "%lf %lf %lf", &summerOffset, &winterOffset, &nowOffset), 3);

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file =
        std::wstring(folder) + L"tonelatch-appdate-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SYSTEMTIME utc{2024, 7, 0, 15, 12, 0, 0, 0};
    FILETIME written{};
    SystemTimeToFileTime(&utc, &written);
    SetFileTime(handle, nullptr, nullptr, &written);
    CloseHandle(handle);

    const int hour = 12 + static_cast<int>(nowOffset);
    wchar_t localNoon[32];
    swprintf(localNoon, 32, L"2024-07-15 %02d:00:00", hour);
    EXPECT_EQ(TLib::GetAppDate(file, L""), localNoon) << "blank pattern, the offset of today";
    EXPECT_EQ(TLib::GetAppDate(file, L"  "), localNoon);
    swprintf(localNoon, 32, L"%02d.00 15", hour);
    EXPECT_EQ(TLib::GetAppDate(file, L"hh.mm dd"), localNoon) << "minutes after an hour code";
    EXPECT_EQ(TLib::GetAppDate(file + L"*", L"yyyy"), L"2024") << "wildcards take the first match";
    DeleteFileW(file.c_str());
    EXPECT_EQ(TLib::GetAppDate(file, L""), L"Ok\u00e4nt");
}

TEST(RandomInputTest, DateTexts) {
    TRandomInput random("StringToDate");
    const std::wstring pool = L"0123456789/-.: APMapm\u00A0\uFF11";
    const TDateTime fallBack{12345.5};
    while (random.KeepGoing()) {
        const std::wstring text = random.TextFrom(pool, 24);
        random.Call(TRandomInput::Show(text), [&] {
            const TDateTime result = TLib::StringToDate(text, fallBack);
            SYSTEMTIME fields{};
            // A date it read is a real calendar date; anything else is the fall-back.
            EXPECT_TRUE(result.Value == fallBack.Value || DecodeDateTime(result, fields))
                << TRandomInput::Show(text);
        });
    }
}

} // namespace
