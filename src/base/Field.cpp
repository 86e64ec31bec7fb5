/*
 * Converts values between callers and the one column a TField stands for. Writes pass through
 * SetValue and Converted, which brings the value to the field's family before the data set's
 * buffer takes it; reads go through IsNull first, so the typed getters return a default instead of
 * converting a null. The field stores no value itself, only its index, so what it shows follows
 * the data set's cursor and state.
 */
#include "base/Field.h"

#include "base/DataSet.h"
#include "base/Locale.h"

#include <cmath>
#include <cwchar>
#include <limits>

namespace {

// The range of each whole-number type.
void WholeRange(TFieldType AType, int64_t& AMinimum, int64_t& AMaximum) {
    switch (AType) {
    case ftSmallint: AMinimum = -32768, AMaximum = 32767; break;
    case ftWord: AMinimum = 0, AMaximum = 65535; break;
    case ftShortint: AMinimum = -128, AMaximum = 127; break;
    case ftByte: AMinimum = 0, AMaximum = 255; break;
    case ftLongWord: AMinimum = 0, AMaximum = 4294967295LL; break;
    case ftLargeint:
        AMinimum = std::numeric_limits<int64_t>::min(), AMaximum = std::numeric_limits<int64_t>::max();
        break;
    // Serves ftInteger and ftAutoInc, the whole-number types not listed above.
    default: AMinimum = INT32_MIN, AMaximum = INT32_MAX; break;
    }
}

} // namespace

bool TryTextToDateTime(const std::wstring& AText, TDateTime& AValue) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    wchar_t rest = 0;
    // The trailing %lc only detects whether anything follows the date: three matches mean a bare
    // date, four mean a time should come next. "45000.5" stops after one match and is tried as a
    // number of days below.
    const int date = std::swscanf(AText.c_str(), L"%4u-%2u-%2u%lc", &year, &month, &day, &rest);
    if (date >= 3) {
        if (date == 4) {
            const int time = std::swscanf(AText.c_str(), L"%4u-%2u-%2u %2u:%2u:%2u.%3u", &year, &month, &day,
                                          &hour, &minute, &second, &millisecond);
            // Five matches are the date plus hour and minute; seconds and milliseconds may be left
            // out and stay 0.
            if (time < 5)
                return false;
        }
        SYSTEMTIME fields{static_cast<WORD>(year),   static_cast<WORD>(month),      0,
                          static_cast<WORD>(day),    static_cast<WORD>(hour),       static_cast<WORD>(minute),
                          static_cast<WORD>(second), static_cast<WORD>(millisecond)};
        // Encoding and decoding again exposes impossible dates: if 30 February comes back as a day
        // in March, month and day no longer match and the text is refused. AValue is written only
        // after this check.
        const TDateTime value = EncodeDateTime(fields);
        SYSTEMTIME back{};
        // Only a real calendar date and time of day.
        if (!DecodeDateTime(value, back) || back.wMonth != month || back.wDay != day || hour > 23 ||
            minute > 59 || second > 59)
            return false;
        AValue = value;
        return true;
    }
    double days = 0;
    if (!TryParseFloat(AText, days))
        return false;
    // A plain number counts days, so "45000.5" is noon on day 45000.
    AValue = TDateTime{days};
    return true;
}

TField::TField(TDataSet& ADataSet, int AIndex, std::wstring AFieldName, TFieldType ADataType)
    : FDataSet(ADataSet), FIndex(AIndex), FFieldName(std::move(AFieldName)), FDataType(ADataType) {}

bool TField::IsNull() const {
    const Variant& value = FDataSet.FieldValue(FIndex);
    return value.IsNull() || value.IsEmpty();
}

Variant TField::Value() const {
    return IsNull() ? Variant::Null() : FDataSet.FieldValue(FIndex);
}

void TField::SetValue(const Variant& AValue) {
    // Null and empty skip the conversion, so a field of any type can hold null. Conversion runs
    // before SetFieldValue checks the state, and a value that fails to convert leaves the buffer
    // unchanged.
    FDataSet.SetFieldValue(FIndex, AValue.IsNull() || AValue.IsEmpty() ? Variant::Null() : Converted(AValue));
}

void TField::Clear() {
    FDataSet.SetFieldValue(FIndex, Variant::Null());
}

Variant TField::Converted(const Variant& AValue) const {
    switch (KindOf(FDataType)) {
    case TFieldKind::Text: return Variant(AValue.ToString());
    case TFieldKind::Whole: {
        const int64_t value = AValue.ToInt64();
        int64_t minimum = 0, maximum = 0;
        WholeRange(FDataType, minimum, maximum);
        // The value is held as 64 bits whatever the field type, so this check is what keeps it
        // within the declared width: 300 in a ftByte field raises with the range 0 to 255.
        if (value < minimum || value > maximum)
            throw EDatabaseError(std::to_wstring(value) + L" is not a valid value for field '" + FFieldName +
                                 L"'. The allowed range is " + std::to_wstring(minimum) + L" to " +
                                 std::to_wstring(maximum));
        return Variant(value);
    }
    case TFieldKind::Real: return Variant(AValue.ToDouble());
    case TFieldKind::Logical: return Variant(AValue.ToBoolean());
    case TFieldKind::Moment: {
        // Text has to be parsed as a date first; other values are taken as a number of days.
        if (AValue.VarType() == varUString || AValue.VarType() == varOleStr ||
            AValue.VarType() == varString) {
            TDateTime value{};
            if (!TryTextToDateTime(AValue.ToString(), value))
                throw EConvertError(L"'" + AValue.ToString() + L"' is not a valid date and time");
            return Variant(value);
        }
        return Variant(TDateTime{AValue.ToDouble()});
    }
    case TFieldKind::Other: break;
    }
    // Types of no known family keep the value as it was given.
    return AValue;
}

std::wstring TField::AsString() const {
    return IsNull() ? L"" : Value().ToString();
}
void TField::SetAsString(const std::wstring& AValue) {
    // An empty text empties a field of any type but text.
    if (AValue.empty() && KindOf(FDataType) != TFieldKind::Text)
        Clear();
    else
        SetValue(Variant(AValue));
}
int32_t TField::AsInteger() const {
    if (IsNull())
        return 0;
    if (KindOf(FDataType) == TFieldKind::Real) {
        // To the nearest whole number, halves to the even one.
        const double rounded = std::nearbyint(Value().ToDouble());
        // Written as a negated range test so that NaN, which fails both comparisons, raises too;
        // casting it or an out-of-range value to int32_t would be undefined.
        if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
            throw EConvertError(L"'" + AsString() + L"' is not a valid integer value");
        return static_cast<int32_t>(rounded);
    }
    return Value().ToInteger();
}
void TField::SetAsInteger(int32_t AValue) {
    SetValue(Variant(AValue));
}
double TField::AsFloat() const {
    return IsNull() ? 0.0 : Value().ToDouble();
}
void TField::SetAsFloat(double AValue) {
    SetValue(Variant(AValue));
}
bool TField::AsBoolean() const {
    return IsNull() ? false : Value().ToBoolean();
}
void TField::SetAsBoolean(bool AValue) {
    SetValue(Variant(AValue));
}
TDateTime TField::AsDateTime() const {
    return IsNull() ? TDateTime{} : TDateTime{Value().ToDouble()};
}
void TField::SetAsDateTime(TDateTime AValue) {
    SetValue(Variant(AValue));
}
