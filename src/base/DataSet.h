#pragma once

#include "base/Field.h"
#include "base/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// An in-memory data set: ordered, typed fields, records in the order of posting, a cursor, and the
// browse, edit and insert states. Moving the cursor or appending posts a pending edit first.
class TDataSet : public TObject {
public:
    TDataSet() = default;
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Fields are defined while the data set is closed.
    TField& AddField(const std::wstring& AFieldName, TFieldType ADataType);
    int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
    TField& Fields(int AIndex) const;
    // The field of that name without regard to case; nullptr / "Field '%s' not found".
    TField* FindField(const std::wstring& AFieldName) const;
    TField& FieldByName(const std::wstring& AFieldName) const;

    void Open();
    void Close();
    bool Active() const noexcept { return FState != dsInactive; }
    TDataSetState State() const noexcept { return FState; }

    void First();
    void Next();
    // True when there is no record, or the cursor has moved past the last one.
    bool Eof() const noexcept { return FEof; }
    int RecordCount() const noexcept { return static_cast<int>(FRecords.size()); }
    bool IsEmpty() const noexcept { return FRecords.empty(); }

    // A new, empty record at the end, in the insert state until posted.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    // Deletes the current record; the cursor moves to the one after it, or to the new last one.
    void Delete();

    // A saved cursor position that survives changes to other records.
    struct TBookmark {
        uint64_t Record = 0; // 0: no record
    };
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& ABookmark) const;
    // Raises "Record not found" for a record that is gone.
    void GotoBookmark(const TBookmark& ABookmark);

    // While disabled (any number of times, enabled as often), attached controls are not updated.
    void DisableControls() noexcept { ++FDisableCount; }
    void EnableControls() noexcept {
        if (FDisableCount > 0)
            --FDisableCount;
    }
    bool ControlsDisabled() const noexcept { return FDisableCount > 0; }

private:
    friend class TField;
    struct TRecord {
        uint64_t Id = 0;
        std::vector<Variant> Values;
    };

    // The value the field shows now: the pending buffer while editing or inserting.
    const Variant& FieldValue(int AIndex) const;
    void SetFieldValue(int AIndex, Variant AValue);
    void CheckActive() const;
    void CheckBrowseMode();
    std::vector<Variant> NullRecord() const;

    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TRecord> FRecords;
    std::vector<Variant> FBuffer; // the record being edited or inserted
    size_t FCursor = 0;
    bool FEof = true;
    TDataSetState FState = dsInactive;
    uint64_t FNextId = 1;
    int FDisableCount = 0;
};
