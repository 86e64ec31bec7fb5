/*
 * Keeps typed settings as registry values under the current key of one TRegistry object.
 * Constructing the store or changing its mode opens the base path, and opening another key moves
 * the place where later value calls act. The typed value writes end in one raw write that raises
 * when refused; the reads look up type and size before fetching data. Floats and dates are stored
 * as 8 raw bytes, positions and form bounds as text. Opening and deleting report failure through
 * their bool result instead of raising.
 */
#include "settings/P1Registry.h"

#include "base/Exception.h"
#include "base/Locale.h"
#include "base/TextRules.h"
#include "ui/Form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Raised when the registry refuses a read, and also when the stored data is larger than the type
// asked for.
[[noreturn]] void ReadRefused(const std::wstring& AName) {
    throw ERegistryException(L"Failed to get data for '" + AName + L"'");
}
[[noreturn]] void WrongType(const std::wstring& AName) {
    throw ERegistryException(L"Invalid data type for '" + AName + L"'");
}

// Text that is no number or lies outside 32 bits becomes 0 without an error. The 64-bit parse
// allows the range check before the cast: "3000000000" parses, exceeds 2147483647 and gives 0.
int32_t LenientInteger(const std::wstring& AText) {
    int64_t value = 0;
    if (!TryParseInteger(AText, value) || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

// Same range as LenientInteger, but bad text raises, so a form never takes a 0 that nobody stored.
int32_t StrictInteger(const std::wstring& AText) {
    int64_t value = 0;
    if (!TryParseInteger(AText, value) || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError(L"'" + AText + L"' is not a valid integer value");
    return static_cast<int32_t>(value);
}

// Local time, not UTC, with the time of day included.
TDateTime Now() {
    SYSTEMTIME time;
    GetLocalTime(&time);
    return EncodeDateTime(time);
}

} // namespace

// The leading backslash makes the path start at the root key.
TP1Registry::TP1Registry(HKEY ARootKey, TP1SettingsState AState)
    : TP1Registry(ARootKey, L"\\Software", AState) {}

TP1Registry::TP1Registry(HKEY ARootKey, const std::wstring& APath, TP1SettingsState AState)
    : FRegistry(std::make_unique<TRegistry>()), FState(AState), FPath(APath),
      FAccess(TRegistry::KFullAccess) {
    // The root key has to be set before Open, which resolves the path beneath it.
    FRegistry->SetRootKey(ARootKey);
    Open(); // a missing or inaccessible base path is not an error here
}

// KEY_READ is kept in FAccess as well, so a later SetState(lrsReadWrite) still opens with read
// rights and cannot widen them.
TP1Registry::TP1Registry(HKEY ARootKey, const std::wstring& APath, TP1SettingsState AState, TReadRightsOnly)
    : FRegistry(std::make_unique<TRegistry>(HKEY_CURRENT_USER, KEY_READ)), FState(AState), FPath(APath),
      FAccess(KEY_READ) {
    FRegistry->SetRootKey(ARootKey);
    Open();
}

// The same mode returns at once and leaves the current key wherever OpenKey moved it. A new mode
// goes back to the base path, and FState must change before Open, which picks rights and opening
// order from it.
void TP1Registry::SetState(TP1SettingsState AState) {
    if (AState == FState)
        return;
    CloseKey();
    FState = AState;
    Open();
}

bool TP1Registry::Open() {
    // A store that reads asks for read rights alone, which a key the user may only read grants.
    const REGSAM access = FState == lrsRead ? static_cast<REGSAM>(KEY_READ) : FAccess;
    // Rights are set before the key is opened, because a registry handle keeps the rights it was
    // opened with.
    if (FRegistry->Access() != access)
        FRegistry->SetAccess(access);
    switch (FState) {
    // An existing key is taken first; the second, creating open runs only when that fails.
    case lrsAuto: return OpenKey(FPath, true) || OpenKey(FPath, false);
    case lrsReadWrite: return OpenKey(FPath, true);
    case lrsRead: return OpenKey(FPath, false);
    }
    return false;
}

// AReadOnly does not alter the rights, which Open has set: it only decides whether a missing key
// may be created. Callers therefore pass true and still write to the key.
bool TP1Registry::OpenKey(const std::wstring& AKeyPath, bool AReadOnly) {
    return FRegistry->OpenKey(AKeyPath, !AReadOnly);
}

bool TP1Registry::OpenKeyReadOnly(const std::wstring& AKeyPath) {
    return OpenKey(AKeyPath, true);
}

void TP1Registry::CloseKey() {
    FRegistry->CloseKey();
}

bool TP1Registry::KeyExists(const std::wstring& Key) {
    return FRegistry->KeyExists(Key);
}

// Existing keys are kept as they are. The first key that cannot be created raises, and those
// created before it stay.
void TP1Registry::WriteSections(const TStringList& ASectionList) {
    for (int i = 0; i < ASectionList.Count(); ++i) {
        const std::wstring& name = ASectionList.Strings(i);
        if (!KeyExists(name) && !FRegistry->CreateKey(name))
            throw ERegistryException(L"Failed to create key " + name);
    }
}

// A store whose current key is a root key (a blank base path) stands for all of it: it deletes
// nothing that is not named, as the file functions never empty a volume's root.
bool TP1Registry::DeleteKey(const std::wstring& AKeyName) {
    // Only a blank name at a root key is refused; a named key is deleted even there.
    if (TextRules::IsBlank(AKeyName) && FRegistry->AtRoot())
        return false;
    return FRegistry->DeleteKey(AKeyName);
}

bool TP1Registry::DeleteKeys() {
    if (FRegistry->AtRoot())
        return false;
    // Names are collected before the first deletion, since removing subkeys during an enumeration
    // shifts the ones left. The loop stops at the first failure with earlier keys already gone; no
    // subkeys counts as success.
    TStringList names;
    ReadSections(names);
    bool result = true;
    for (int i = 0; i < names.Count() && result; ++i)
        result = DeleteKey(names.Strings(i));
    return result;
}

void TP1Registry::GetKeyNames(TStringList& ANames) {
    ANames.Clear();
    for (const std::wstring& name : FRegistry->KeyNames())
        ANames.Add(name);
}

int32_t TP1Registry::ReadSections(TStringList& ASectionList) {
    GetKeyNames(ASectionList);
    return ASectionList.Count();
}

bool TP1Registry::ValueExists(const std::wstring& AValueName) {
    DWORD type = 0, size = 0;
    return FRegistry->ValueInfo(AValueName, type, size);
}

bool TP1Registry::DeleteValue(const std::wstring& AValueName) {
    return FRegistry->DeleteValue(AValueName);
}

// Works like DeleteKeys, on the values of the current key: refused at a root key, names first,
// stop at the first failure.
bool TP1Registry::DeleteValues() {
    if (FRegistry->AtRoot())
        return false;
    TStringList names;
    ReadSectionValues(names);
    bool result = true;
    for (int i = 0; i < names.Count() && result; ++i)
        result = FRegistry->DeleteValue(names.Strings(i));
    return result;
}

void TP1Registry::GetValueNames(TStringList& ANames) {
    ANames.Clear();
    for (const std::wstring& name : FRegistry->ValueNames())
        ANames.Add(name);
}

int32_t TP1Registry::ReadSectionValues(TStringList& AValueList) {
    GetValueNames(AValueList);
    return AValueList.Count();
}

// A missing value and a type outside these four, such as REG_MULTI_SZ or REG_QWORD, give the same
// rdUnknown; ValueExists tells them apart.
TRegDataType TP1Registry::GetDataType(const std::wstring& AValueName) {
    DWORD type = 0, size = 0;
    if (!FRegistry->ValueInfo(AValueName, type, size))
        return rdUnknown;
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
    }
}

// ---- writes --------------------------------------------------------------------------------

void TP1Registry::Write(const std::wstring& AName, DWORD AType, const void* AData, DWORD ASize) {
    // Typed value writes all end here, so a refused one surfaces as an exception.
    if (!FRegistry->WriteData(AName, AType, AData, ASize))
        throw ERegistryException(L"Failed to set data for '" + AName + L"'");
}

void TP1Registry::WriteString(const std::wstring& AName, const std::wstring& AValue) {
    // The size is in bytes and includes the closing NUL: "abc" gives (3 + 1) * 2 = 8.
    Write(AName, REG_SZ, AValue.c_str(), static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t)));
}

void TP1Registry::WriteInteger(const std::wstring& AName, int32_t AValue) {
    Write(AName, REG_DWORD, &AValue, 4);
}

// Stored as a REG_DWORD of 1 or 0, the form ReadBool expects through ReadInteger.
void TP1Registry::WriteBool(const std::wstring& AName, bool AValue) {
    const int32_t value = AValue ? 1 : 0;
    Write(AName, REG_DWORD, &value, 4);
}

// The double's own 8 bytes as REG_BINARY; ReadDouble accepts exactly this type and size.
void TP1Registry::WriteFloat(const std::wstring& AName, double AValue) {
    Write(AName, REG_BINARY, &AValue, 8);
}

void TP1Registry::WriteDateTime(const std::wstring& AName, TDateTime AValue) {
    Write(AName, REG_BINARY, &AValue.Value, 8);
}

void TP1Registry::WriteDate(const std::wstring& AName, TDateTime AValue) {
    // Keeps the whole days: 45000.75 is stored as 45000.0.
    const double day = std::trunc(AValue.Value);
    Write(AName, REG_BINARY, &day, 8);
}

void TP1Registry::WriteTime(const std::wstring& AName, TDateTime AValue) {
    // Keeps the fraction of the day: 45000.75 is stored as 0.75.
    const double time = AValue.Value - std::trunc(AValue.Value);
    Write(AName, REG_BINARY, &time, 8);
}

void TP1Registry::WritePosition(const std::wstring& AName, TPoint AValue) {
    wchar_t text[64];
    // Writes for example "x:10|y:-5", the form ReadPosition takes apart. Two 11-character numbers
    // make at most 27 characters, well within the buffer.
    swprintf(text, 64, L"x:%d|y:%d", AValue.X, AValue.Y);
    const std::wstring value = text;
    Write(AName, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void TP1Registry::WriteFormState(const std::wstring& AName, const TForm& AForm) {
    wchar_t text[96];
    // The order left, top, width, height is the one ReadFormState relies on. The longest text has
    // 47 characters.
    swprintf(text, 96, L"%dx%dx%dx%d", AForm.Left(), AForm.Top(), AForm.Width(), AForm.Height());
    WriteString(AName, text);
}

// ---- reads ---------------------------------------------------------------------------------

std::wstring TP1Registry::RawText(const std::wstring& AName) {
    DWORD type = 0, size = 0;
    // Missing and zero-length values give empty text before the type is looked at, so even an
    // empty binary value does not raise.
    if (!FRegistry->ValueInfo(AName, type, size) || size == 0)
        return L"";
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        WrongType(AName);
    // Exactly the stored bytes, which need not end in a NUL nor fill a whole last unit: a partial
    // unit keeps its byte as the low half.
    std::vector<wchar_t> buffer((size + 1) / sizeof(wchar_t), L'\0');
    // The call takes the capacity in bytes; a result above it means the value grew after ValueInfo
    // measured it.
    DWORD read = size;
    if (!FRegistry->ReadData(AName, buffer.data(), read) || read > size)
        ReadRefused(AName);
    // Only units that were really read are searched, and the text ends at the first NUL. The 8
    // bytes of "abc" with its NUL are 4 units and give 3 characters; 6 bytes without a NUL give
    // the same.
    const auto units = buffer.begin() + static_cast<std::ptrdiff_t>((read + 1) / sizeof(wchar_t));
    return std::wstring(buffer.begin(), std::find(buffer.begin(), units, L'\0'));
}

// The default stands in for a missing value only: a stored empty string comes back empty, and a
// value of another type raises.
std::wstring TP1Registry::ReadString(const std::wstring& AName, const std::wstring& ADefaultValue) {
    return ValueExists(AName) ? RawText(AName) : ADefaultValue;
}

int32_t TP1Registry::ReadInteger(const std::wstring& AName, int32_t ADefaultValue) {
    if (!ValueExists(AName))
        return ADefaultValue;
    DWORD type = 0, size = 0;
    FRegistry->ValueInfo(AName, type, size);
    // Size is tested before type, which decides the message. An 8-byte float fails here, while the
    // string "a", 4 bytes with its NUL, passes and is refused for its type below.
    if (size > 4)
        ReadRefused(AName);
    if (type != REG_DWORD || size != 4)
        WrongType(AName);
    int32_t value = 0;
    DWORD read = 4;
    if (!FRegistry->ReadData(AName, &value, read))
        ReadRefused(AName);
    return value;
}

// Only a stored 1 is true; a stored 2 reads as false.
bool TP1Registry::ReadBool(const std::wstring& AName, bool ADefaultValue) {
    return ValueExists(AName) ? ReadInteger(AName, 0) == 1 : ADefaultValue;
}

// Callers check that the value exists first. As in ReadInteger, size comes before type: a 12-byte
// string "hello" is a failed read, a 4-byte integer a wrong type.
double TP1Registry::ReadDouble(const std::wstring& AName) {
    DWORD type = 0, size = 0;
    FRegistry->ValueInfo(AName, type, size);
    if (size > 8)
        ReadRefused(AName);
    if (type != REG_BINARY || size != 8)
        WrongType(AName);
    double value = 0;
    DWORD read = 8;
    if (!FRegistry->ReadData(AName, &value, read))
        ReadRefused(AName);
    return value;
}

double TP1Registry::ReadFloat(const std::wstring& AName, double ADefaultValue) {
    return ValueExists(AName) ? ReadDouble(AName) : ADefaultValue;
}

TDateTime TP1Registry::ReadDateTime(const std::wstring& AName, TDateTime ADefaultValue) {
    return ValueExists(AName) ? TDateTime{ReadDouble(AName)} : ADefaultValue;
}

// The stored number is not truncated, so a value written by WriteDateTime keeps its time of day
// here.
TDateTime TP1Registry::ReadDate(const std::wstring& AName, TDateTime ADefaultValue) {
    return ValueExists(AName) ? TDateTime{ReadDouble(AName)} : ADefaultValue;
}

TDateTime TP1Registry::ReadTime(const std::wstring& AName, TDateTime ADefaultValue) {
    return ValueExists(AName) ? TDateTime{ReadDouble(AName)} : ADefaultValue;
}

std::wstring TP1Registry::ReadString(const std::wstring& AName) {
    return ReadString(AName, L"");
}
int32_t TP1Registry::ReadInteger(const std::wstring& AName) {
    return ReadInteger(AName, 0);
}
// A missing value reads as true, unlike the other short forms, whose integer and float defaults
// are zero.
bool TP1Registry::ReadBool(const std::wstring& AName) {
    return ReadInteger(AName, 1) == 1;
}
double TP1Registry::ReadFloat(const std::wstring& AName) {
    return ReadFloat(AName, 0.0);
}
TDateTime TP1Registry::ReadDateTime(const std::wstring& AName) {
    return ReadDateTime(AName, TDateTime{});
}
// A missing value gives the current date together with the current time.
TDateTime TP1Registry::ReadDate(const std::wstring& AName) {
    return ReadDate(AName, Now());
}
TDateTime TP1Registry::ReadTime(const std::wstring& AName) {
    return ReadTime(AName, TDateTime{});
}

// APosition is used only when the value is missing; malformed text gives zeros instead.
TPoint TP1Registry::ReadPosition(const std::wstring& AName, TPoint APosition) {
    return ValueExists(AName) ? ReadPosition(AName) : APosition;
}

// Each half is parsed on its own, so a bad one becomes 0 without spoiling the other: "x:10|y:-5"
// gives {10, -5}.
TPoint TP1Registry::ReadPosition(const std::wstring& AName) {
    const std::wstring text = RawText(AName);
    return {LenientInteger(TextRules::CopyBetween(text, L"x:", L"|", false)),
            LenientInteger(TextRules::CopyFrom(text, L"y:"))};
}

void TP1Registry::ReadFormState(const std::wstring& AName, TForm& AForm) {
    std::wstring text = ReadString(AName);
    if (text.empty())
        return;
    // Each field is applied as soon as it is read; a bad one stops with the earlier ones in place.
    AForm.SetLeft(StrictInteger(TextRules::CutTo(text, L"x")));
    // Each cut takes the leading field off text, so these calls must keep the stored order: after
    // the first cut "10x20x300x400" is "20x300x400".
    AForm.SetTop(StrictInteger(TextRules::CutTo(text, L"x")));
    AForm.SetWidth(StrictInteger(TextRules::CutTo(text, L"x")));
    AForm.SetHeight(StrictInteger(TextRules::CutTo(text, L"x")));
}

void TP1Registry::CopySection(const std::wstring& ASourceKey, const std::wstring& ADestinationKey) {
    if (ADestinationKey.empty())
        return;
    // Two stores of their own do the copying, so the current key of this one does not move.
    TP1Registry source(HKEY_LOCAL_MACHINE, ASourceKey, lrsAuto);
    TP1Registry destination(HKEY_LOCAL_MACHINE, ADestinationKey, lrsAuto);
    TStringList names;
    source.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::wstring& name = names.Strings(i);
        switch (source.GetDataType(name)) {
        case rdString:
        // An expandable string arrives as plain REG_SZ, the only type WriteString stores.
        case rdExpandString: destination.WriteString(name, source.ReadString(name)); break;
        case rdInteger: destination.WriteInteger(name, source.ReadInteger(name)); break;
        // Binary values and unknown types are passed over without an error.
        default: break;
        }
    }
}
