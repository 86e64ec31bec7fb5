#pragma once

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/FieldType.h"
#include "base/Object.h"
#include "base/Variant.h"

#include <string>

TONELATCH_DECLARE_EXCEPTION(EDatabaseError);

class TDataSet;

// One column of a data set, reading and writing the current record. A value set on a field is
// converted to the field's own type; a value that has no form of that type raises.
class TField : public TObject {
public:
    TField(TDataSet& ADataSet, int AIndex, std::wstring AFieldName, TFieldType ADataType);

    const std::wstring& FieldName() const noexcept { return FFieldName; }
    TFieldType DataType() const noexcept { return FDataType; }
    TDataSet& DataSet() const noexcept { return FDataSet; }

    bool IsNull() const;
    // Null when the field holds nothing.
    Variant Value() const;
    void SetValue(const Variant& AValue);
    void Clear();

    // A null field reads as "", 0, False and the date-time 0.
    std::wstring AsString() const;
    void SetAsString(const std::wstring& AValue);
    int32_t AsInteger() const;
    void SetAsInteger(int32_t AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime AValue);

private:
    Variant Converted(const Variant& AValue) const;

    TDataSet& FDataSet;
    int FIndex;
    std::wstring FFieldName;
    TFieldType FDataType;
};

// The field of the date and time kinds.
class TDateTimeField : public TField {
public:
    using TField::TField;
};

// A value in the form a date field takes from text: "yyyy-mm-dd", optionally followed by
// " hh:nn[:ss[.zzz]]", or a number of days. False for anything else.
bool TryTextToDateTime(const std::wstring& AText, TDateTime& AValue);
