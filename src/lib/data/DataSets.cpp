/*
 * Helpers that move values between data sets, fields, parameters, files and streams, keeping no
 * changing state between calls. The parameter and field forms of AssignValue share one test for
 * blank values and clear their target when it holds. WriteToStream and ReadFromStream form a pair
 * that must agree on the block layout: a two-byte length, low byte first, then the data.
 */
#include "lib/Lib.h"

#include "base/DataSet.h"
#include "base/Exception.h"
#include "base/Param.h"
#include "base/ScopeExit.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "base/TextConversion.h"
#include "base/TextRules.h"
#include "base/Variant.h"

#include <algorithm>
#include <array>

namespace {

// The largest size two length bytes can express; both stream methods size their buffers by it.
constexpr size_t KLargestBlock = 0xFFFF;

bool IsNullOrBlank(const Variant& AValue) {
    return AValue.IsNull() || AValue.IsEmpty() || TextRules::IsBlank(AValue.ToString());
}

// Names A and B give "A", "B" and a line break; an empty list gives the line break alone.
std::wstring QuotedItems(const TStringList& AList, bool ANames) {
    std::wstring line;
    for (int i = 0; i < AList.Count(); ++i)
        line += (i > 0 ? L", \"" : L"\"") + (ANames ? AList.Names(i) : AList.ValueFromIndex(i)) + L"\"";
    return line + L"\r\n";
}

// Read may deliver fewer bytes than asked, so a short count is turned into an exception.
void ReadExactly(TStream& AStream, void* ABuffer, size_t ACount) {
    if (AStream.Read(ABuffer, ACount) != ACount)
        throw EStreamError(L"Stream read error");
}

} // namespace

int32_t TLib::CopyDataSet(TDataSet& ASourceDataSet, TDataSet& ADestDataSet) {
    if (&ASourceDataSet == &ADestDataSet)
        throw EDatabaseError(L"CopyDataSet: A data set cannot be copied onto itself");
    const TDataSet::TBookmark bookmark = ASourceDataSet.GetBookmark();
    int32_t count = 0;
    {
        ASourceDataSet.DisableControls();
        const TScopeExit enable([&] { ASourceDataSet.EnableControls(); });
        // Declared after the enabling guard and therefore run before it: the cursor returns while
        // the controls are still disabled. A failing GotoBookmark is swallowed, since this may run
        // while another exception is unwinding.
        const TScopeExit back([&] {
            if (ASourceDataSet.BookmarkValid(bookmark) && ASourceDataSet.State() == dsBrowse) {
                try {
                    ASourceDataSet.GotoBookmark(bookmark);
                } catch (...) {
                }
            }
        });
        for (ASourceDataSet.First(); !ASourceDataSet.Eof(); ASourceDataSet.Next()) {
            ADestDataSet.Append();
            // The destination decides which fields are copied. A source field without a namesake
            // there is ignored, and a destination field without a source keeps what Append gave
            // it.
            for (int i = 0; i < ADestDataSet.FieldCount(); ++i) {
                TField& target = ADestDataSet.Fields(i);
                if (const TField* source = ASourceDataSet.FindField(target.FieldName()))
                    target.SetValue(source->Value());
            }
            ADestDataSet.Post();
            ++count;
        }
    }
    return count;
}

// The value line is written ARowCount + 1 times: 2 gives three lines, while 0 or a negative count
// gives one.
void TLib::SaveToFileCSV(const std::wstring& AFileName, const TStringList& AStringList, int32_t ARowCount) {
    const std::string header = ToAnsi(QuotedItems(AStringList, true));
    const std::string values = ToAnsi(QuotedItems(AStringList, false));
    TFileStream file(AFileName);
    file.Write(header.data(), header.size());
    // Counted wide (1 + the largest row count passes a 32-bit counter) and written a block of
    // lines at a time, so that memory stays small however many lines there are.
    uint64_t rows = static_cast<uint64_t>(std::max(ARowCount, 0)) + 1;
    constexpr size_t KBlock = 1u << 20;
    // A line of 100 bytes gives 1048576 / 100 = 10485 lines per block. The inner max rules out
    // division by zero, and the outer one keeps a line longer than the block from giving 0, which
    // would stall the loop below.
    const uint64_t perBlock = std::max<uint64_t>(1, KBlock / std::max<size_t>(values.size(), 1));
    std::string block;
    for (uint64_t i = 0; i < std::min(rows, perBlock); ++i)
        block += values;
    while (rows > 0) {
        const uint64_t now = std::min(rows, perBlock);
        // The last write may need fewer lines than the block holds, so just its leading part goes
        // out.
        file.Write(block.data(), static_cast<size_t>(now) * values.size());
        rows -= now;
    }
}

void TLib::AssignValue(TParam& AParameter, const Variant& AValue, TFieldType AType) {
    if (IsNullOrBlank(AValue)) {
        AParameter.Clear();
        return;
    }
    switch (AType) {
    case ftString: AParameter.SetText(AValue.ToString()); break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
        std::wstring text = AValue.ToString();
        // Turns 2024-01-31T10:00:00 into 2024-01-31 10:00:00 before the text is handed over as the
        // value.
        for (wchar_t& unit : text) {
            if (unit == L'T' || unit == L't')
                unit = L' ';
        }
        AParameter.SetValue(Variant(text));
        break;
    }
    default: AParameter.SetValue(AValue); break;
    }
}

void TLib::AssignValue(TField& AField, const Variant& AValue, TFieldType) {
    if (IsNullOrBlank(AValue))
        AField.Clear();
    else
        AField.SetValue(AValue);
}

Variant TLib::AssignValue(const Variant& AValue) {
    return AValue.IsNull() ? Variant::Null() : AValue;
}

std::wstring TLib::DataTypeAsString(TFieldType ADataType) {
    // Indexed by the numeric value of the type, so the order must follow TFieldType. If
    // KFieldTypeCount grows without a name being added here, the last entries are null pointers,
    // which must not reach the wstring conversion.
    static const std::array<const wchar_t*, KFieldTypeCount> KNames = {
        L"ftUnknown",      L"ftString",      L"ftSmallint", L"ftInteger",       L"ftWord",
        L"ftBoolean",      L"ftFloat",       L"ftCurrency", L"ftBCD",           L"ftDate",
        L"ftTime",         L"ftDateTime",    L"ftBytes",    L"ftVarBytes",      L"ftAutoInc",
        L"ftBlob",         L"ftMemo",        L"ftGraphic",  L"ftFmtMemo",       L"ftParadoxOle",
        L"ftDBaseOle",     L"ftTypedBinary", L"ftCursor",   L"ftFixedChar",     L"ftWideString",
        L"ftLargeint",     L"ftADT",         L"ftArray",    L"ftReference",     L"ftDataSet",
        L"ftOraBlob",      L"ftOraClob",     L"ftVariant",  L"ftInterface",     L"ftIDispatch",
        L"ftGuid",         L"ftTimeStamp",   L"ftFMTBcd",   L"ftFixedWideChar", L"ftWideMemo",
        L"ftOraTimeStamp", L"ftOraInterval", L"ftLongWord", L"ftShortint",      L"ftByte",
        L"ftExtended",     L"ftConnection",  L"ftParams",   L"ftStream",        L"ftTimeStampOffset",
        L"ftObject",       L"ftSingle"};
    const size_t index = ADataType;
    return index < KNames.size() ? KNames[index] : L"ftUnknown";
}

// A value of exactly 0.0 stands for no date and clears the field.
void TLib::SetDateField(TDateTimeField& AField, TDateTime AValue) {
    if (AValue.Value == 0.0)
        AField.Clear();
    else
        AField.SetAsDateTime(AValue);
}

void TLib::WriteToStream(TStream& ADestination, TStream& AStream) {
    const uint64_t size = AStream.Size();
    // The length field holds 16 bits: a larger stream would be written with a wrong length.
    if (size > KLargestBlock)
        throw EStreamError(L"Stream too large for a block: " + std::to_wstring(size) +
                           L" bytes, at most 65535");
    // The whole stream is copied, wherever its position was before the call.
    AStream.SetPosition(0);
    std::array<char, KLargestBlock + 2> block{};
    // A size of 300 (0x012C) is stored as the bytes 2C 01.
    block[0] = static_cast<char>(size & 0xFF);
    block[1] = static_cast<char>(size >> 8);
    ReadExactly(AStream, block.data() + 2, static_cast<size_t>(size));
    try {
        ADestination.Write(block.data(), static_cast<size_t>(size) + 2);
    } catch (const EStreamError&) {
        throw EStreamError(L"Stream write error");
    }
}

// Both reads finish before AStream is touched, so a source that ends too early leaves it
// unchanged. Afterwards AStream is rewound for its next reader.
void TLib::ReadFromStream(TStream& ASource, TStream& AStream) {
    unsigned char length[2];
    ReadExactly(ASource, length, 2);
    const size_t size = length[0] | (static_cast<size_t>(length[1]) << 8);
    std::array<char, KLargestBlock> block{};
    ReadExactly(ASource, block.data(), size);
    AStream.Write(block.data(), size);
    AStream.SetPosition(0);
}
