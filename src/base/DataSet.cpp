/*
 * Holds records in memory as rows of Variants and moves them between the closed, browse, edit and
 * insert states. Fields reach their values through FieldValue and SetFieldValue, which work on
 * FBuffer while an edit or insert is pending, so an edited value enters FRecords only when Post
 * moves the buffer in. Fields are added while closed, then Open allows moving and editing.
 * FCursor, FEof and FState change together, and moving the cursor posts pending work first.
 */
#include "base/DataSet.h"

#include <windows.h>

namespace {

[[noreturn]] void Refuse(const wchar_t* AMessage) {
    throw EDatabaseError(AMessage);
}

} // namespace

TField& TDataSet::AddField(const std::wstring& AFieldName, TFieldType ADataType) {
    if (Active())
        Refuse(L"Cannot perform this operation on an open dataset");
    // The lookup ignores case, so "Name" and "NAME" count as duplicates.
    if (FindField(AFieldName))
        throw EDatabaseError(L"Duplicate field name '" + AFieldName + L"'");
    const int index = FieldCount();
    const TFieldKind kind = KindOf(ADataType);
    if (kind == TFieldKind::Moment)
        FFields.push_back(std::make_unique<TDateTimeField>(*this, index, AFieldName, ADataType));
    else
        FFields.push_back(std::make_unique<TField>(*this, index, AFieldName, ADataType));
    // Records survive Close, so rows may already exist here; without the extra null, the new
    // field's index would lie past the end of each old row.
    for (TRecord& record : FRecords)
        record.Values.push_back(Variant::Null());
    return *FFields.back();
}

TField& TDataSet::Fields(int AIndex) const {
    if (AIndex < 0 || AIndex >= FieldCount())
        throw EDatabaseError(L"Field index out of range");
    return *FFields[static_cast<size_t>(AIndex)];
}

TField* TDataSet::FindField(const std::wstring& AFieldName) const {
    for (const auto& field : FFields) {
        if (CompareStringOrdinal(field->FieldName().c_str(), -1, AFieldName.c_str(), -1, TRUE) == CSTR_EQUAL)
            return field.get();
    }
    return nullptr;
}

TField& TDataSet::FieldByName(const std::wstring& AFieldName) const {
    TField* field = FindField(AFieldName);
    if (!field)
        throw EDatabaseError(L"Field '" + AFieldName + L"' not found");
    return *field;
}

void TDataSet::Open() {
    if (Active())
        return;
    FState = dsBrowse;
    FCursor = 0;
    FEof = FRecords.empty();
}

void TDataSet::Close() {
    // A pending edit is dropped, not posted; fields and records stay for the next Open.
    FBuffer.clear();
    FState = dsInactive;
}

void TDataSet::CheckActive() const {
    if (!Active())
        Refuse(L"Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        Post();
}

void TDataSet::First() {
    CheckBrowseMode();
    FCursor = 0;
    FEof = FRecords.empty();
}

void TDataSet::Next() {
    CheckBrowseMode();
    // On the last record the cursor stays put and only FEof changes: with three records it goes 0,
    // 1, 2, and the next call leaves it at 2 with FEof set.
    if (FCursor + 1 < FRecords.size())
        ++FCursor;
    else
        FEof = true;
}

std::vector<Variant> TDataSet::NullRecord() const {
    return std::vector<Variant>(FFields.size(), Variant::Null());
}

void TDataSet::Append() {
    CheckBrowseMode();
    FBuffer = NullRecord();
    FState = dsInsert;
}

void TDataSet::Edit() {
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    // There is no row to copy into the buffer, so editing an empty set becomes an insert.
    if (FRecords.empty()) {
        Append();
        return;
    }
    FBuffer = FRecords[FCursor].Values;
    FState = dsEdit;
}

void TDataSet::Post() {
    CheckActive();
    if (FState == dsInsert) {
        // Ids start at 1 and are not reused after a delete, which keeps 0 free for "no record" and
        // stops an old bookmark from matching a newer row.
        FRecords.push_back({FNextId++, std::move(FBuffer)});
        FCursor = FRecords.size() - 1;
    } else if (FState == dsEdit) {
        FRecords[FCursor].Values = std::move(FBuffer);
    } else {
        Refuse(L"Dataset not in edit or insert mode");
    }
    FBuffer.clear();
    FState = dsBrowse;
    FEof = false;
}

void TDataSet::Cancel() {
    CheckActive();
    FBuffer.clear();
    FState = dsBrowse;
}

void TDataSet::Delete() {
    CheckActive();
    // A pending insert has no row in FRecords yet, so dropping the buffer is the whole deletion.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FRecords.empty())
        Refuse(L"Cannot perform this operation on an empty dataset");
    FBuffer.clear();
    FState = dsBrowse;
    FRecords.erase(FRecords.begin() + static_cast<std::ptrdiff_t>(FCursor));
    // Deleting the last of three rows leaves the cursor at 2 with size 2, so it steps back to 1;
    // deleting the only row leaves it at 0.
    if (FCursor >= FRecords.size() && FCursor > 0)
        FCursor = FRecords.size() - 1;
    FEof = FRecords.empty();
}

TDataSet::TBookmark TDataSet::GetBookmark() const {
    if (!Active() || FRecords.empty())
        return {};
    return {FRecords[FCursor].Id};
}

bool TDataSet::BookmarkValid(const TBookmark& ABookmark) const {
    for (const TRecord& record : FRecords) {
        if (record.Id == ABookmark.Record)
            return ABookmark.Record != 0;
    }
    return false;
}

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
    // Pending work is posted before the search, so the row just inserted can be found too.
    CheckBrowseMode();
    for (size_t i = 0; i < FRecords.size(); ++i) {
        if (FRecords[i].Id == ABookmark.Record) {
            FCursor = i;
            FEof = false;
            return;
        }
    }
    Refuse(L"Record not found");
}

const Variant& TDataSet::FieldValue(int AIndex) const {
    // Static because the function returns a reference, which must outlive the call.
    static const Variant KNull = Variant::Null();
    if (FState == dsEdit || FState == dsInsert)
        return FBuffer[static_cast<size_t>(AIndex)];
    if (!Active() || FRecords.empty())
        return KNull;
    return FRecords[FCursor].Values[static_cast<size_t>(AIndex)];
}

void TDataSet::SetFieldValue(int AIndex, Variant AValue) {
    if (FState != dsEdit && FState != dsInsert)
        Refuse(L"Dataset not in edit or insert mode");
    FBuffer[static_cast<size_t>(AIndex)] = std::move(AValue);
}
