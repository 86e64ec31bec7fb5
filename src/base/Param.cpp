/*
 * Stores a parameter's value and, while the type is still ftUnknown, derives the type from it.
 * Once set, the type stays, whatever kind of value follows.
 */
#include "base/Param.h"

namespace {

TFieldType TypeOfKind(TVarType AKind) {
    switch (AKind) {
    case varSmallint: return ftSmallint;
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return ftInteger;
    case varLongWord: return ftLongWord;
    case varInt64:
    case varUInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr:
    case varString:
    case varUString: return ftString;
    default: return ftUnknown;
    }
}

} // namespace

// A null value maps to ftUnknown, so it leaves the type open for a later value to decide.
void TParam::SetValue(const Variant& AValue) {
    if (FDataType == ftUnknown)
        FDataType = TypeOfKind(AValue.VarType());
    FValue = AValue;
}

void TParam::SetText(const std::wstring& AText) {
    if (FDataType == ftUnknown)
        FDataType = ftString;
    FValue = Variant(AText);
}
