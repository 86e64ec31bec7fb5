#include "base/Locale.h"

#include "base/TextConversion.h"

#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

wchar_t DecimalSeparator() {
    wchar_t separator[4]{};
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
    swprintf(buffer, 64, L"%.*G", ADigits, AValue);
    std::wstring text = buffer;
    // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5".
    const size_t e = text.find(L'E');
    if (e != std::wstring::npos) {
        std::wstring mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == L'-';
        if (!exponent.empty() && (exponent[0] == L'+' || exponent[0] == L'-'))
            exponent.erase(0, 1);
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
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(AScaled) : static_cast<uint64_t>(AScaled);
    std::wstring text = (negative ? L"-" : L"") + std::to_wstring(magnitude / 10000);
    std::wstring fraction = std::to_wstring(10000 + magnitude % 10000).substr(1);
    fraction.erase(fraction.find_last_not_of(L'0') + 1);
    if (!fraction.empty())
        text += DecimalSeparator() + fraction;
    return text;
}

std::wstring FormatDateTimeDefault(TDateTime AValue) {
    SYSTEMTIME time{};
    VariantTimeToSystemTime(AValue.Value, &time);
    wchar_t date[128]{}, clock[128]{};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128, nullptr);
    std::wstring text = date;
    double whole = 0;
    if (std::modf(AValue.Value, &whole) != 0.0) {
        GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, clock, 128);
        text += L" ";
        text += clock;
    }
    return text;
}

bool TryParseInteger(const std::wstring& AText, int64_t& AValue) {
    const std::wstring text = TrimBlanks(AText);
    if (text.empty())
        return false;
    size_t i = (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!std::iswdigit(text[j]))
            return false;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    AValue = value;
    return true;
}

bool TryParseFloat(const std::wstring& AText, double& AValue) {
    std::wstring text = TrimBlanks(AText);
    if (text.empty())
        return false;
    const wchar_t separator = DecimalSeparator();
    for (wchar_t& c : text) {
        if (c == separator)
            c = L'.';
        else if (c == L'.' && separator != L'.')
            return false; // a point is not a decimal separator here
    }
    // Only plain decimal notation: no hexadecimal, no "inf" or "nan".
    for (wchar_t c : text)
        if (!(std::iswdigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return false;
    AValue = value;
    return true;
}
