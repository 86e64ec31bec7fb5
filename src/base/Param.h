#pragma once

#include "base/FieldType.h"
#include "base/Object.h"
#include "base/Variant.h"

#include <string>

// A query parameter: a name, a type and a value (null when cleared).
class TParam : public TObject {
public:
    explicit TParam(std::wstring AName = L"", TFieldType ADataType = ftUnknown)
        : FName(std::move(AName)), FDataType(ADataType), FValue(Variant::Null()) {}

    const std::wstring& Name() const noexcept { return FName; }
    TFieldType DataType() const noexcept { return FDataType; }
    bool IsNull() const noexcept { return FValue.IsNull() || FValue.IsEmpty(); }
    const Variant& Value() const noexcept { return FValue; }
    // A parameter without a type takes the type of the value's kind.
    void SetValue(const Variant& AValue);
    void Clear() { FValue = Variant::Null(); }
    // "" for a null parameter.
    std::wstring Text() const { return IsNull() ? L"" : FValue.ToString(); }
    // The value as text; a parameter without a type becomes a string parameter.
    void SetText(const std::wstring& AText);

private:
    std::wstring FName;
    TFieldType FDataType;
    Variant FValue;
};
