#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/Locale.h"
#include "base/StringList.h"
#include "base/TextConversion.h"
#include "base/TextRules.h"
#include "base/Variant.h"
#include "lib/data/Json.h"
#include "lib/text/Base64.h"

#include <bcrypt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::wstring Hex(const std::vector<unsigned char>& ABytes) {
    std::wstring text;
    wchar_t digits[3];
    for (unsigned char byte : ABytes) {
        swprintf(digits, 3, L"%02x", byte);
        text += digits;
    }
    return text;
}

// An MD5 digest through the system's cryptography provider; Valid() is false when the system
// refused any step.
class TMd5 {
public:
    TMd5() {
        if (BCryptOpenAlgorithmProvider(&FAlgorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) {
            FAlgorithm = nullptr;
            return;
        }
        if (BCryptCreateHash(FAlgorithm, &FHash, nullptr, 0, nullptr, 0, 0) != 0)
            FHash = nullptr;
    }
    TMd5(const TMd5&) = delete;
    TMd5& operator=(const TMd5&) = delete;
    ~TMd5() {
        if (FHash)
            BCryptDestroyHash(FHash);
        if (FAlgorithm)
            BCryptCloseAlgorithmProvider(FAlgorithm, 0);
    }

    bool Valid() const noexcept { return FHash != nullptr; }
    bool Add(const unsigned char* ABytes, size_t ACount) {
        return BCryptHashData(FHash, const_cast<PUCHAR>(ABytes), static_cast<ULONG>(ACount), 0) == 0;
    }
    std::wstring Finish() {
        std::vector<unsigned char> digest(16);
        if (BCryptFinishHash(FHash, digest.data(), 16, 0) != 0)
            return L"";
        return Hex(digest);
    }

private:
    BCRYPT_ALG_HANDLE FAlgorithm = nullptr;
    BCRYPT_HASH_HANDLE FHash = nullptr;
};

// The text of a pair's value: a null Variant has none, like an unassigned one.
std::wstring PairValueText(const Variant& AValue) {
    return AValue.IsNull() ? std::wstring() : AValue.ToString();
}

// A JSON number's text as a double, correctly rounded. A number too large for a double has no
// such value and raises; one too small for it is 0.
double JsonNumberValue(const std::wstring& AText) {
    const std::string text = ToUtf8(AText);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (std::isinf(std::strtod(text.c_str(), nullptr)))
            throw EConvertError(L"'" + AText + L"' is beyond the range of a floating-point number");
        return 0.0;
    }
    if (error != std::errc() || end != text.data() + text.size())
        throw EConvertError(L"'" + AText + L"' is not a valid JSON number");
    return value;
}

// Bytes read as text in the ANSI code page; a double-byte or UTF-8 code page gives fewer
// characters than bytes.
std::wstring AnsiToText(const std::string& ABytes) {
    const int byteCount = static_cast<int>(ABytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, ABytes.data(), byteCount, nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    text.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ABytes.data(), byteCount, text.data(), length)));
    return text;
}

} // namespace

std::wstring TLib::ValuePair(const std::wstring& AName, const Variant& AValue,
                             const std::wstring& ADelimiter) {
    return TextRules::Trim(AName) + ADelimiter + TextRules::Trim(PairValueText(AValue));
}

std::wstring TLib::AddValuePair(std::wstring& AString, const std::wstring& AName, const Variant& AValue,
                                const std::wstring&) {
    AString += ValuePair(AName, AValue, L"=");
    return AString;
}

std::wstring TLib::AddUriValuePair(std::wstring& AString, const std::wstring& AName, const Variant& AValue,
                                   const std::wstring&) {
    const Variant separator = Iif(AString.find(L'?') == std::wstring::npos, Variant(L"?"), Variant(L"&"));
    AString += separator.ToString() + ValuePair(AName, AValue, L"=");
    return AString;
}

std::wstring TLib::BuildURL(const std::wstring& AURL, const TJSONValue& AValues) {
    if (AValues.Members.empty())
        return AURL;
    std::wstring query;
    for (const auto& [name, value] : AValues.Members) {
        if (!query.empty())
            query += L"&";
        query += name + L"=" + value.ValueText();
    }
    return AURL + L"?" + query;
}

int32_t TLib::JSONToStringList(const TJSONValue& AJSON, TStringList& AStringList) {
    AStringList.Clear();
    for (const auto& [name, value] : AJSON.Members)
        AStringList.Add(name + L"=" + value.ValueText());
    return AStringList.Count();
}

Variant TLib::JSONValueToVariant(const TJSONValue& AJSON) {
    switch (AJSON.Kind) {
    case TJSONValue::jkString: return Variant(AJSON.Text);
    case TJSONValue::jkBoolean: return Variant(AJSON.Boolean);
    case TJSONValue::jkNumber: {
        int64_t whole = 0;
        if (TryParseInteger(AJSON.Text, whole))
            return Variant(whole);
        const double value = JsonNumberValue(AJSON.Text);
        // A whole number written with a fraction or an exponent ("2.0", "1e3") is an integer too,
        // when it fits one.
        if (std::trunc(value) == value && value >= -9.2233720368547758e18 && value < 9.2233720368547758e18)
            return Variant(static_cast<int64_t>(value));
        return Variant(value);
    }
    default: return Variant();
    }
}

std::wstring TLib::Base64EncodeString(const std::wstring& AString) {
    return Base64::EncodeUtf8(AString);
}

std::wstring TLib::Base64DecodeString(const std::wstring& AString) {
    std::wstring units;
    std::wstring error;
    if (!Base64::DecodeToUnits(AString, units, error))
        throw EConvertError(L"Base64DecodeString: " + error);
    // Every ANSI code page keeps ASCII as it is: only other bytes need the code page.
    if (std::all_of(units.begin(), units.end(), [](wchar_t AUnit) { return AUnit < 0x80; }))
        return units;
    return AnsiToText(std::string(units.begin(), units.end()));
}

std::wstring TLib::MD5CheckSum(const std::wstring& AFileName) {
    // A name holding a NUL would name another file to the system.
    if (AFileName.find(L'\0') != std::wstring::npos)
        return L"";
    // Others may read the file meanwhile, but not write it.
    const TUniqueHandle file(CreateFileW(AFileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return L"";
    // Only a regular file has an end to read to: a pipe or a device may never deliver one.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return L"";
    TMd5 md5;
    if (!md5.Valid())
        return L"";
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return L"";
        if (read == 0)
            break;
        if (!md5.Add(buffer.data(), read))
            return L"";
    }
    return md5.Finish();
}

std::wstring TLib::MD5CheckSumString(const std::wstring& AString) {
    std::vector<unsigned char> bytes;
    bytes.reserve(AString.size());
    for (wchar_t unit : AString)
        bytes.push_back(unit < 128 ? static_cast<unsigned char>(unit) : static_cast<unsigned char>('?'));
    TMd5 md5;
    if (!md5.Valid() || !md5.Add(bytes.data(), bytes.size()))
        return L"";
    return md5.Finish();
}
