#pragma once

#include "base/DateTime.h"
#include "base/Exception.h"

#include <cstdint>
#include <string>
#include <variant>

TONELATCH_DECLARE_EXCEPTION(EVariantError);
// A value that cannot be converted to the kind asked for.
class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

// Kind codes of a Variant: the COM variant types where they exist, then the Variant's own.
enum TVarType : uint16_t {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varBoolean = 11,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varUInt64 = 21,
    varStrArg = 0x48,
    varString = 0x100,  // single-byte string
    varUString = 0x102, // native string
};

// A currency amount: a 64-bit count of ten-thousandths.
struct TCurrency {
    int64_t Scaled = 0;
};

// A tagged value: unassigned, null, an integer of some width, a floating-point number, currency,
// a date-time, a Boolean or a string. Conversions are strict: a value without a form of the kind
// asked for raises EVariantTypeCastError.
class Variant {
public:
    Variant() = default; // unassigned
    static Variant Null();
    Variant(int32_t AValue) : FType(varInteger), FValue(int64_t{AValue}) {}
    Variant(int64_t AValue) : FType(varInt64), FValue(AValue) {}
    Variant(uint64_t AValue) : FType(varUInt64), FValue(AValue) {}
    Variant(double AValue) : FType(varDouble), FValue(AValue) {}
    Variant(bool AValue) : FType(varBoolean), FValue(AValue) {}
    Variant(TDateTime AValue) : FType(varDate), FValue(AValue.Value) {}
    Variant(TCurrency AValue) : FType(varCurrency), FValue(AValue.Scaled) {}
    Variant(std::wstring AValue) : FType(varUString), FValue(std::move(AValue)) {}
    Variant(const wchar_t* AValue) : Variant(std::wstring(AValue)) {}

    // A value of a given integer, floating-point or string kind (varSmallint, varByte, varSingle,
    // varOleStr, varString, ...). The value is kept in the widest form of its family.
    static Variant OfKind(TVarType AKind, int64_t AValue);
    static Variant OfKind(TVarType AKind, double AValue);
    static Variant OfKind(TVarType AKind, std::wstring AValue);

    TVarType VarType() const noexcept { return FType; }
    bool IsEmpty() const noexcept { return FType == varEmpty; }
    bool IsNull() const noexcept { return FType == varNull; }

    // Strict conversions. Unassigned gives "" and 0; null raises.
    std::wstring ToString() const;
    int32_t ToInteger() const;
    int64_t ToInt64() const;
    double ToDouble() const;
    bool ToBoolean() const;

    // The Variant type's equality: unassigned equals unassigned, "" and 0; null equals only null;
    // numbers compare by value across kinds; strings compare exactly; a string and a number
    // compare as numbers (raising when the string is not one).
    bool operator==(const Variant& AOther) const;

    // The name of a kind as the conversion errors spell it.
    static std::wstring TypeName(TVarType AKind);

private:
    enum class TFamily { Empty, Null, Signed, Unsigned, Float, Currency, Date, Boolean, Text };
    TFamily Family() const noexcept;
    [[noreturn]] void CastError(TVarType ATarget) const;
    // The value as a whole number for a conversion to ATarget (whose name the error carries).
    int64_t WholeNumber(TVarType ATarget) const;

    TVarType FType = varEmpty;
    std::variant<std::monostate, int64_t, uint64_t, double, bool, std::wstring> FValue;
};
