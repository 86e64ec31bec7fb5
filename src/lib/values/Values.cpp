/*
 * Chooses, compares, classifies and converts loosely typed values: Variants, mixed argument lists,
 * OLE values and GUIDs. The Enum overloads look a value up in a list, strings by their text
 * through ElementText, classes and objects by raw value through IndexOfValueField, and give a
 * 0-based index or -1. GUIDs are compared, tested for empty and turned into names through the
 * 36-character text of GUIDToString. No function here keeps state between calls.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/OleVariant.h"
#include "base/TextRules.h"
#include "base/VarRec.h"
#include "base/Variant.h"

#include <objbase.h>

#include <algorithm>
#include <cwctype>

namespace {

// The text of a mixed-value element, for the kinds that have one.
bool ElementText(const TVarRec& AElement, std::wstring& AText) {
    // False means the kind has no text here, and AText is then left alone; Enum turns that into an
    // exception.
    switch (AElement.Kind) {
    case TVarRec::vtChar:
    case TVarRec::vtString:
    case TVarRec::vtAnsiString: {
        // Single-byte texts through the system's ANSI code page.
        const std::string& bytes = AElement.Ansi;
        // The first call only measures, the second fills the text, because the number of
        // characters can differ from the number of bytes.
        AText.assign(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(),
                                                             static_cast<int>(bytes.size()), nullptr, 0)),
                     L'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), AText.data(),
                            static_cast<int>(AText.size()));
        return true;
    }
    case TVarRec::vtWideString:
    case TVarRec::vtUnicodeString: AText = AElement.Text; return true;
    default: return false;
    }
}

// Whether the element's value field holds its value (ordinals, characters) or refers to it
// (pointers, objects, classes, interfaces). Texts, numbers and Variants keep theirs elsewhere.
bool HasValueField(const TVarRec& AElement) {
    switch (AElement.Kind) {
    case TVarRec::vtInteger:
    case TVarRec::vtBoolean:
    case TVarRec::vtChar:
    case TVarRec::vtPointer:
    case TVarRec::vtPChar:
    case TVarRec::vtObject:
    case TVarRec::vtClass:
    case TVarRec::vtWideChar:
    case TVarRec::vtPWideChar:
    case TVarRec::vtInterface:
    case TVarRec::vtInt64: return true;
    default: return false;
    }
}

// Elements without a value field are passed over but still counted, so the result is the place in
// the whole list. Only the raw value is compared, not the kind, and the first match wins.
int32_t IndexOfValueField(uintptr_t AValue, std::initializer_list<TVarRec> AList) {
    int32_t index = 0;
    for (const TVarRec& element : AList) {
        if (HasValueField(element) && element.Value == AValue)
            return index;
        ++index;
    }
    return -1;
}

// The bound keeps out wider characters that a locale might class as hexadecimal; StringToGUID
// hands the digits to std::stoull, which reads the ASCII ones.
bool IsHex(wchar_t AUnit) {
    return std::iswxdigit(AUnit) != 0 && AUnit < 128;
}

} // namespace

// Both values are ordinary arguments and are evaluated before the call, whatever the condition, so
// neither may depend on the condition having been checked.
Variant TLib::Iif(bool ACondition, const Variant& AIfTrue, const Variant& AIfFalse) {
    return ACondition ? AIfTrue : AIfFalse;
}

Variant TLib::Iif(bool ACondition, const Variant& AIfTrue) {
    return ACondition ? AIfTrue : Variant();
}

bool TLib::IfIn(const Variant& AValue, std::initializer_list<Variant> AValues) {
    return std::any_of(AValues.begin(), AValues.end(), [&](const Variant& AItem) { return AItem == AValue; });
}

bool TLib::IfIn(const Variant& AValue, const std::vector<Variant>& AValues) {
    return std::any_of(AValues.begin(), AValues.end(), [&](const Variant& AItem) { return AItem == AValue; });
}

bool TLib::Compare(const Variant& AValue1, const Variant& AValue2) {
    return AValue1 == AValue2;
}

bool TLib::Compare(const GUID& AValue1, const GUID& AValue2) {
    return GUIDToString(AValue1) == GUIDToString(AValue2);
}

void TLib::Swap(Variant& AValue1, Variant& AValue2) noexcept {
    std::swap(AValue1, AValue2);
}

// Case is ignored for ASCII letters: "green" in "Red", "Green" gives 1. The list is read only up
// to the first match, so an element of an unsupported kind raises only when no earlier one
// matched.
int32_t TLib::Enum(const std::wstring& aEnum, std::initializer_list<TVarRec> aEnumTo) {
    int32_t index = 0;
    for (const TVarRec& element : aEnumTo) {
        std::wstring text;
        if (!ElementText(element, text))
            throw Exception(L"dlLib.Enum(string): Unsupported type");
        if (TextRules::SameTextAscii(text, aEnum))
            return index;
        ++index;
    }
    return -1;
}

// Matches the class reference itself, not its name.
int32_t TLib::Enum(TClass aEnum, std::initializer_list<TVarRec> aEnumTo) {
    return IndexOfValueField(reinterpret_cast<uintptr_t>(aEnum), aEnumTo);
}

int32_t TLib::Enum(const TObject* aEnum, std::initializer_list<TVarRec> aEnumTo) {
    return IndexOfValueField(reinterpret_cast<uintptr_t>(aEnum), aEnumTo);
}

// Currency counts as a float, and a date has a group of its own although it is stored as a
// floating-point number. Types not listed, such as Boolean, Null and arrays, are gvtUnknown, so
// both tests below are false for them.
TGeneralVarType TLib::GeneralVarType(const Variant& AValue) {
    switch (AValue.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return gvtInteger;
    case varSingle:
    case varDouble:
    case varCurrency: return gvtFloat;
    case varDate: return gvtDate;
    case varOleStr:
    case varStrArg:
    case varString:
    case varUString: return gvtString;
    default: return gvtUnknown;
    }
}

bool TLib::IsIntegerVariant(const Variant& AValue) {
    return GeneralVarType(AValue) == gvtInteger;
}
bool TLib::IsStringVariant(const Variant& AValue) {
    return GeneralVarType(AValue) == gvtString;
}

// Only Null is turned into 0 here; every other value, unassigned ones included, is left to
// ToInteger and its rules.
int32_t TLib::VarToInt(const Variant& AVariant) {
    return AVariant.IsNull() ? 0 : AVariant.ToInteger();
}

int32_t TLib::PackLongInt(uint16_t AHiValue, uint16_t ALoValue) {
    // The high half is widened to unsigned before the shift, since shifting it as a signed int
    // could run into the sign bit. 1 and 2 give 65538; a high half of 0x8000 or more gives a
    // negative result.
    return static_cast<int32_t>((static_cast<uint32_t>(AHiValue) << 16) | ALoValue);
}

OleVariant TLib::StringToOleVariant(const std::wstring& AString) {
    OleVariant result;
    VARIANT* value = result.Reset();
    value->vt = VT_BSTR;
    // The length is passed explicitly, so NUL characters inside the text are kept instead of
    // ending it.
    value->bstrVal = SysAllocStringLen(AString.data(), static_cast<UINT>(AString.size()));
    return result;
}

// Builds a one-dimensional array of Variants, each holding a string. AArray is touched only after
// the array is filled, so a failed SafeArrayCreate leaves it as it was.
void TLib::StringToOleArray(OleVariant& AArray, const std::vector<std::wstring>& AElements) {
    // The second number is the lower bound: indexes run from 1, which is why element i goes to i +
    // 1 below. No elements give an array of length 0.
    SAFEARRAYBOUND bounds{static_cast<ULONG>(AElements.size()), 1};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bounds);
    if (!array)
        throw EOutOfMemoryError(L"Out of memory");
    for (size_t i = 0; i < AElements.size(); ++i) {
        LONG index = static_cast<LONG>(i) + 1;
        OleVariant element = StringToOleVariant(AElements[i]);
        SafeArrayPutElement(array, &index, const_cast<VARIANT*>(&element.Get())); // copies the element
    }
    VARIANT* target = AArray.Reset();
    target->vt = VT_ARRAY | VT_VARIANT;
    // From here on the array belongs to the Variant, so it must not be destroyed separately.
    target->parray = array;
}

GUID TLib::CreateGUID() {
    GUID guid{};
    CoCreateGuid(&guid);
    return guid;
}

// Lower case, while GUIDToString gives upper-case digits: comparing the two texts needs a
// comparison that ignores case.
std::wstring TLib::CreateGUIDAsString() {
    std::wstring text = GUIDToString(CreateGUID());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t AUnit) { return static_cast<wchar_t>(std::towlower(AUnit)); });
    return text;
}

std::wstring TLib::GUIDToString(const GUID& AGUID) {
    // The braced form takes 38 characters and a closing NUL, so 40 is enough. CopyBetween then
    // drops the braces and leaves 36.
    wchar_t braced[40]{};
    StringFromGUID2(AGUID, braced, 40);
    return CopyBetween(braced, L"{", L"}", false);
}

// Each missing brace is added on its own, so the text may come with both, one or none. Blanks are
// not trimmed and make the text invalid, and the error message shows it with the braces added.
GUID TLib::StringToGUID(const std::wstring& AString) {
    std::wstring text = AString;
    if (text.find(L'{') == std::wstring::npos)
        text = L"{" + text;
    if (text.find(L'}') == std::wstring::npos)
        text += L"}";
    // Exactly the braced form: {8-4-4-4-12} with hexadecimal digits in either case.
    bool valid = text.size() == 38 && text.front() == L'{' && text.back() == L'}';
    // The length test comes first, which keeps every index in range. Places 9, 14, 19 and 24 hold
    // the hyphens.
    for (size_t i = 1; valid && i < 37; ++i)
        valid = (i == 9 || i == 14 || i == 19 || i == 24) ? text[i] == L'-' : IsHex(text[i]);
    if (!valid)
        throw EConvertError(L"'" + text + L"' is not a valid GUID value");
    // Needs the check above: std::stoull by itself would accept leading blanks or a sign and stop
    // quietly at the first character that is no digit.
    const auto hex = [&](size_t AFrom, size_t ACount) {
        return std::stoull(text.substr(AFrom, ACount), nullptr, 16);
    };
    GUID guid{};
    guid.Data1 = static_cast<unsigned long>(hex(1, 8));
    guid.Data2 = static_cast<unsigned short>(hex(10, 4));
    guid.Data3 = static_cast<unsigned short>(hex(15, 4));
    guid.Data4[0] = static_cast<unsigned char>(hex(20, 2));
    guid.Data4[1] = static_cast<unsigned char>(hex(22, 2));
    // Data4 spans two groups: its first two bytes come from the four digits at 20, the other six
    // from the twelve at 25, the last pair being at 25 + 2 * 5 = 35.
    for (size_t i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<unsigned char>(hex(25 + 2 * i, 2));
    return guid;
}

// Empty means that all 128 bits are zero.
bool TLib::Empty(const GUID& AValue) {
    return GUIDToString(AValue) == GUIDToString(GUID{});
}

// With the hyphens replaced, only hexadecimal digits and underscores follow the prefix. Each call
// gives a new name.
std::wstring TLib::UniqueClassName(const std::wstring& APrefix) {
    std::wstring text = CreateGUIDAsString();
    std::replace(text.begin(), text.end(), L'-', L'_');
    return APrefix + text;
}

// An empty result means that the key or the value could not be read, so callers have to allow for
// it. The text is lower-cased but not checked to be a GUID.
std::wstring TLib::GetMachineGUID() {
    HKEY raw = nullptr;
    // The 64-bit view, so a 32-bit process reads the same key as a 64-bit one.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY,
                      &raw) != ERROR_SUCCESS)
        return L"";
    const TRegistryKey key(raw);
    wchar_t value[128]{};
    // Counted in bytes, with one character held back so that the zeroed buffer always ends in a
    // NUL. A value that does not fit makes the read fail and gives an empty text.
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(raw, nullptr, L"MachineGuid", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"";
    std::wstring text = value;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t AUnit) { return static_cast<wchar_t>(std::towlower(AUnit)); });
    return text;
}
