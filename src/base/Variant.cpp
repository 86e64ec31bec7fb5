#include "base/Variant.h"

#include "base/Locale.h"

#include <cmath>
#include <cwchar>
#include <limits>

Variant Variant::Null() {
    Variant value;
    value.FType = varNull;
    return value;
}

// AKind must be a kind stored as an integer or a Boolean; varCurrency takes the amount already
// scaled. The value is not cut to the width of the kind, so the caller passes one in range.
Variant Variant::OfKind(TVarType AKind, int64_t AValue) {
    Variant value;
    value.FType = AKind;
    // The unsigned kinds must hold a uint64_t, since that is the alternative read for their
    // family.
    if (AKind == varUInt64 || AKind == varLongWord || AKind == varWord || AKind == varByte)
        value.FValue = static_cast<uint64_t>(AValue);
    else if (AKind == varBoolean)
        value.FValue = AValue != 0;
    else
        value.FValue = AValue;
    return value;
}

Variant Variant::OfKind(TVarType AKind, double AValue) {
    Variant value;
    value.FType = AKind;
    value.FValue = AValue;
    return value;
}

Variant Variant::OfKind(TVarType AKind, std::wstring AValue) {
    Variant value;
    value.FType = AKind;
    value.FValue = std::move(AValue);
    return value;
}

Variant::TFamily Variant::Family() const noexcept {
    switch (FType) {
    case varEmpty: return TFamily::Empty;
    case varNull: return TFamily::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varInt64: return TFamily::Signed;
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64: return TFamily::Unsigned;
    case varSingle:
    case varDouble: return TFamily::Float;
    case varCurrency: return TFamily::Currency;
    case varDate: return TFamily::Date;
    case varBoolean: return TFamily::Boolean;
    // Every kind not listed above counts as text and must therefore hold a wstring.
    default: return TFamily::Text;
    }
}

std::wstring Variant::TypeName(TVarType AKind) {
    switch (AKind) {
    case varEmpty: return L"Empty";
    case varNull: return L"Null";
    case varSmallint: return L"Smallint";
    case varInteger: return L"Integer";
    case varSingle: return L"Single";
    case varDouble: return L"Double";
    case varCurrency: return L"Currency";
    case varDate: return L"Date";
    case varOleStr: return L"OleStr";
    case varBoolean: return L"Boolean";
    case varShortInt: return L"ShortInt";
    case varByte: return L"Byte";
    case varWord: return L"Word";
    case varLongWord: return L"Cardinal";
    case varInt64: return L"Int64";
    case varUInt64: return L"UInt64";
    case varString: return L"String";
    case varUString: return L"UnicodeString";
    default: return L"Unknown";
    }
}

void Variant::CastError(TVarType ATarget) const {
    throw EVariantTypeCastError(L"Could not convert variant of type (" + TypeName(FType) + L") into type (" +
                                TypeName(ATarget) + L")");
}

std::wstring Variant::ToString() const {
    switch (Family()) {
    case TFamily::Empty: return L"";
    // CastError throws, so control does not run on into the next case; the other switches rely on
    // this too.
    case TFamily::Null: CastError(varUString);
    case TFamily::Signed: return std::to_wstring(std::get<int64_t>(FValue));
    case TFamily::Unsigned: return std::to_wstring(std::get<uint64_t>(FValue));
    case TFamily::Float: return FormatFloatGeneral(std::get<double>(FValue), FType == varSingle ? 7 : 15);
    case TFamily::Currency: return FormatCurrencyAmount(std::get<int64_t>(FValue));
    case TFamily::Date: {
        std::wstring text;
        // A date that cannot be formatted raises the same error as a kind that cannot be
        // converted.
        if (!TryFormatDateTimeDefault(TDateTime{std::get<double>(FValue)}, text))
            CastError(varUString);
        return text;
    }
    case TFamily::Boolean: return std::get<bool>(FValue) ? L"True" : L"False";
    case TFamily::Text: return std::get<std::wstring>(FValue);
    }
    return L"";
}

double Variant::ToDouble() const {
    switch (Family()) {
    case TFamily::Empty: return 0.0;
    case TFamily::Null: CastError(varDouble);
    case TFamily::Signed: return static_cast<double>(std::get<int64_t>(FValue));
    case TFamily::Unsigned: return static_cast<double>(std::get<uint64_t>(FValue));
    case TFamily::Float:
    case TFamily::Date: return std::get<double>(FValue);
    // The stored amount counts ten-thousandths: 12345 gives 1.2345.
    case TFamily::Currency: return static_cast<double>(std::get<int64_t>(FValue)) / 10000.0;
    // True is -1, as in COM's VARIANT_TRUE, and WholeNumber keeps to the same value.
    case TFamily::Boolean: return std::get<bool>(FValue) ? -1.0 : 0.0;
    case TFamily::Text: {
        double value = 0;
        if (!TryParseFloat(std::get<std::wstring>(FValue), value))
            CastError(varDouble);
        return value;
    }
    }
    return 0.0;
}

int64_t Variant::ToInt64() const {
    return WholeNumber(varInt64);
}

int64_t Variant::WholeNumber(TVarType ATarget) const {
    // Floating values round to the nearest integer, halves to even, and must fit Int64.
    const auto rounded = [&](double AValue) {
        // The test is written as a negation so that NaN, for which every comparison is false, is
        // refused too. The upper bound is 2^63, itself one too large for Int64, hence the "<". It
        // has to come before the cast, which is undefined for values out of range.
        if (!(AValue >= -9.2233720368547758e18 && AValue < 9.2233720368547758e18))
            CastError(ATarget);
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return static_cast<int64_t>(std::nearbyint(AValue));
    };
    switch (Family()) {
    case TFamily::Null: CastError(ATarget);
    case TFamily::Signed: return std::get<int64_t>(FValue);
    case TFamily::Unsigned: {
        const uint64_t value = std::get<uint64_t>(FValue);
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            CastError(ATarget);
        return static_cast<int64_t>(value);
    }
    case TFamily::Boolean: return std::get<bool>(FValue) ? -1 : 0;
    case TFamily::Text: {
        const std::wstring& text = std::get<std::wstring>(FValue);
        int64_t whole = 0;
        // Whole numbers are tried first because a double holds only 53 bits exactly:
        // 9007199254740993 would lose its last digit on the way through TryParseFloat.
        if (TryParseInteger(text, whole))
            return whole;
        double value = 0;
        if (!TryParseFloat(text, value))
            CastError(ATarget);
        return rounded(value);
    }
    // Unassigned arrives here as 0.0; currency and dates are rounded like floating values, so an
    // amount stored as 25000 is 2.5 and gives 2.
    default: return rounded(ToDouble());
    }
}

int32_t Variant::ToInteger() const {
    const int64_t value = WholeNumber(varInteger);
    // WholeNumber vouches only for 64 bits. 3000000000 passes there and is refused here, with an
    // error that names Integer in both places.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        CastError(varInteger);
    return static_cast<int32_t>(value);
}

bool Variant::ToBoolean() const {
    if (Family() == TFamily::Boolean)
        return std::get<bool>(FValue);
    if (Family() == TFamily::Text) {
        const std::wstring& text = std::get<std::wstring>(FValue);
        if (_wcsicmp(text.c_str(), L"True") == 0)
            return true;
        if (_wcsicmp(text.c_str(), L"False") == 0)
            return false;
    }
    if (IsNull())
        CastError(varBoolean);
    return ToDouble() != 0.0;
}

bool Variant::operator==(const Variant& AOther) const {
    const TFamily mine = Family(), theirs = AOther.Family();
    if (mine == TFamily::Null || theirs == TFamily::Null)
        return mine == theirs;
    if (mine == TFamily::Empty && theirs == TFamily::Empty)
        return true;
    if (mine == TFamily::Empty || theirs == TFamily::Empty) {
        const Variant& other = mine == TFamily::Empty ? AOther : *this;
        // Text is compared by emptiness, without parsing, so unassigned equals "" but not "0". It
        // does equal False, whose number is 0.
        return other.Family() == TFamily::Text ? other.ToString().empty() : other.ToDouble() == 0.0;
    }
    if (mine == TFamily::Text && theirs == TFamily::Text)
        return std::get<std::wstring>(FValue) == std::get<std::wstring>(AOther.FValue);
    // Integers of one family are compared as they are stored; as doubles, large neighbours beyond
    // 2^53 could come out equal.
    if (mine == TFamily::Signed && theirs == TFamily::Signed)
        return std::get<int64_t>(FValue) == std::get<int64_t>(AOther.FValue);
    if (mine == TFamily::Unsigned && theirs == TFamily::Unsigned)
        return std::get<uint64_t>(FValue) == std::get<uint64_t>(AOther.FValue);
    // The remaining pairs meet as numbers: currency stored as 15000 equals 1.5, and True equals
    // -1. Text that is not a number raises here instead of giving false.
    return ToDouble() == AOther.ToDouble();
}
