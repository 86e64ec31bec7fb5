/*
 * Turns values into other textual forms: name and value pairs, URL queries, JSON values as
 * variants or list lines, Base64 text and MD5 digests. Base64 and MD5 are left to the system's
 * cryptography functions. Both MD5 functions go through one digest object, used in a fixed order:
 * construct, check Valid, Add as often as needed, Finish once. They report failure as an empty
 * text, while the Base64 functions raise an exception.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/Locale.h"
#include "base/TextConversion.h"
#include "lib/TextRules.h"

#include <bcrypt.h>
#include <wincrypt.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::wstring Hex(const std::vector<unsigned char>& ABytes) {
    std::wstring text;
    // Two digits and the terminating null that swprintf writes.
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
    // A handle that could not be made stays null, and the destructor releases just what is there.
    // When only the second step fails, the provider remains open until then.
    TMd5() {
        if (BCryptOpenAlgorithmProvider(&FAlgorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) {
            FAlgorithm = nullptr;
            return;
        }
        // The null buffer with size 0 leaves the memory of the hash object to the system.
        if (BCryptCreateHash(FAlgorithm, &FHash, nullptr, 0, nullptr, 0, 0) != 0)
            FHash = nullptr;
    }
    // A copy would hold the same handles and release them a second time.
    TMd5(const TMd5&) = delete;
    TMd5& operator=(const TMd5&) = delete;
    // The hash is destroyed before the provider it was created from.
    ~TMd5() {
        if (FHash)
            BCryptDestroyHash(FHash);
        if (FAlgorithm)
            BCryptCloseAlgorithmProvider(FAlgorithm, 0);
    }

    bool Valid() const noexcept { return FHash != nullptr; }
    bool Add(const unsigned char* ABytes, size_t ACount) {
        // The function only reads the bytes; its parameter is simply not declared const. It needs
        // a hash handle, so Valid comes first.
        return BCryptHashData(FHash, const_cast<PUCHAR>(ABytes), static_cast<ULONG>(ACount), 0) == 0;
    }
    // Ends the digest: the handle takes no more data afterwards. The 16 bytes of an MD5 digest
    // become 32 lower-case hex digits.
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

} // namespace

std::wstring TLib::ValuePair(const std::wstring& AName, const Variant& AValue,
                             const std::wstring& ADelimiter) {
    return TextRules::Trim(AName) + ADelimiter + TextRules::Trim(AValue.ToString());
}

std::wstring TLib::AddValuePair(std::wstring& AString, const std::wstring& AName, const Variant& AValue,
                                const std::wstring&) {
    // The caller's string itself grows; the return value is a copy of it.
    AString += ValuePair(AName, AValue, L"=");
    return AString;
}

std::wstring TLib::AddUriValuePair(std::wstring& AString, const std::wstring& AName, const Variant& AValue,
                                   const std::wstring&) {
    // The first pair opens the query and later ones continue it: "page" becomes "page?a=1" and
    // then "page?a=1&b=2".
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
    // Emptied first, so nothing from an earlier use is left among the members.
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
        // Tried as an integer first, because a double holds whole numbers exactly only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        if (TryParseInteger(AJSON.Text, whole))
            return Variant(whole);
        // The limit below is 2^63, the first value past the int64_t range; the cast would be
        // undefined from there on, so larger numbers stay doubles.
        const double value = std::wcstod(AJSON.Text.c_str(), nullptr);
        // A whole number written with a fraction or an exponent ("2.0", "1e3") is an integer too.
        if (std::trunc(value) == value && std::fabs(value) < 9.2233720368547758e18)
            return Variant(static_cast<int64_t>(value));
        return Variant(value);
    }
    // Every other kind gives an empty variant.
    default: return Variant();
    }
}

std::wstring TLib::Base64EncodeString(const std::wstring& AString) {
    const std::string bytes = ToUtf8(AString);
    if (bytes.empty())
        return L"";
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    // Without the second flag the system would break the text into lines and end it with a line
    // break.
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    // With no buffer the call reports the length needed, the terminating null included. The second
    // call sets it to the characters written without the null, which is why the text is resized
    // afterwards.
    if (!CryptBinaryToStringW(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &length))
        throw EConvertError(L"Base64EncodeString: the text could not be encoded");
    std::wstring text(length, L'\0');
    CryptBinaryToStringW(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &length);
    text.resize(length);
    return text;
}

std::wstring TLib::Base64DecodeString(const std::wstring& AString) {
    std::wstring code;
    // Blanks and line breaks go before the length is checked, so wrapped Base64 text is accepted
    // and text of blanks alone decodes to "".
    for (wchar_t unit : AString)
        if (unit != L'\t' && unit != L'\n' && unit != L'\r' && unit != L' ')
            code += unit;
    if (code.size() % 4 != 0)
        throw EConvertError(L"Base64DecodeString: the input is not a whole number of four-character groups");
    if (code.empty())
        return L"";
    // The first call only measures and validates; the second fills the buffer.
    DWORD size = 0;
    if (!CryptStringToBinaryW(code.c_str(), static_cast<DWORD>(code.size()), CRYPT_STRING_BASE64, nullptr,
                              &size, nullptr, nullptr))
        throw EConvertError(L"Base64DecodeString: the input is not valid Base64");
    std::string bytes(size, '\0');
    CryptStringToBinaryW(code.c_str(), static_cast<DWORD>(code.size()), CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr);
    bytes.resize(size);
    // One byte to one character through the ANSI code page.
    std::wstring text(bytes.size(), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        static_cast<int>(text.size()));
    return text;
}

std::wstring TLib::MD5CheckSum(const std::wstring& AFileName) {
    // Others may read the file meanwhile, but not write it.
    const TUniqueHandle file(CreateFileW(AFileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // CreateFileW reports failure with this value and not with null.
    if (file.get() == INVALID_HANDLE_VALUE)
        return L"";
    TMd5 md5;
    if (!md5.Valid())
        return L"";
    // Read in pieces of 1 MB, so the memory needed does not depend on the file's size.
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return L"";
        // A successful read of zero bytes is the end of the file. An empty file therefore still
        // gets a digest, that of no data.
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
    // One byte for each UTF-16 unit. Units from 128 on all count as "?", so texts that differ only
    // in such characters have the same digest.
    for (wchar_t unit : AString)
        bytes.push_back(unit < 128 ? static_cast<unsigned char>(unit) : static_cast<unsigned char>('?'));
    TMd5 md5;
    if (!md5.Valid() || !md5.Add(bytes.data(), bytes.size()))
        return L"";
    return md5.Finish();
}
