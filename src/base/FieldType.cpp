/*
 * Sorts field types into the families that decide how TField converts a value and whether AddField
 * creates a TDateTimeField. Types not listed, such as ftBlob or ftVariant, fall to Other, and
 * TField stores their values unconverted.
 */
#include "base/FieldType.h"

TFieldKind KindOf(TFieldType AType) noexcept {
    switch (AType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo: return TFieldKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return TFieldKind::Whole;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle: return TFieldKind::Real;
    case ftBoolean: return TFieldKind::Logical;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset: return TFieldKind::Moment;
    default: return TFieldKind::Other;
    }
}
