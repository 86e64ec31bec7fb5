/*
 * Moves records between a data set and registry keys, with each field held as a value of the
 * field's name. One pair of transfers handles a single record and a single key; the other gives
 * each record its own subkey of the base path, named by its Id. Each pair has its own mapping from
 * field types to stored kinds. Value calls act on the current key, so a transfer must open the
 * right key before touching values; both loads and the single-record save move it back through a
 * scope exit, even when something raises.
 */
#include "settings/P1Registry.h"

#include "base/DataSet.h"
#include "base/Exception.h"
#include "base/ScopeExit.h"
#include "base/TextRules.h"

#include <functional>
#include <vector>

namespace {

// How a field's value is stored: by the transfer of one record (its fields as the values of one
// key), and by the transfer of every record (each record a key of its own).
enum class TOneRecordKind { String, Integer, Boolean, Date, Time, DateTime, None };
enum class TEveryRecordKind { String, Integer, Boolean, Date, AutoInc, None };

// Types not listed, such as memo, wide string, float and auto-increment, give None: their values
// are neither saved nor loaded.
TOneRecordKind OneRecordKind(TFieldType AType) {
    switch (AType) {
    case ftString: return TOneRecordKind::String;
    case ftSmallint:
    case ftInteger:
    case ftWord: return TOneRecordKind::Integer;
    case ftBoolean: return TOneRecordKind::Boolean;
    case ftDate: return TOneRecordKind::Date;
    case ftTime: return TOneRecordKind::Time;
    case ftDateTime: return TOneRecordKind::DateTime;
    default: return TOneRecordKind::None;
    }
}

// Covers more types than OneRecordKind. Numbers of every listed size share Integer, and the date
// and time types share one kind.
TEveryRecordKind EveryRecordKind(TFieldType AType) {
    switch (AType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftWideMemo: return TEveryRecordKind::String;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftLargeint:
    case ftLongWord: return TEveryRecordKind::Integer;
    case ftBoolean: return TEveryRecordKind::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime: return TEveryRecordKind::Date;
    // Kept apart from None so that the transfers can refuse such a field instead of skipping it.
    case ftAutoInc: return TEveryRecordKind::AutoInc;
    default: return TEveryRecordKind::None;
    }
}

// Being noreturn, it can end a switch case without a break.
[[noreturn]] void AutoIncRefused() {
    throw Exception(L"RegistryToDataset: Cannot read to a AutoInc field");
}

// Has to run before anything else touches the data set, as it turns the pointer into the reference
// the transfers use.
TDataSet& RequireDataSet(TDataSet* ADataSet) {
    if (!ADataSet)
        throw Exception(L"P1Registry: Dataset not assigned");
    return *ADataSet;
}

// A path that starts at the root key: relative base paths would otherwise resolve from whatever
// key is current.
std::wstring Absolute(const std::wstring& APath) {
    // "Software\App" becomes "\Software\App", a path with a leading backslash is unchanged, and an
    // empty one becomes "\".
    return !APath.empty() && APath.front() == L'\\' ? APath : L"\\" + APath;
}

// A record's Id names one key right below the base path: a blank Id would name the base path
// itself, and one holding a backslash or made of dots alone another key somewhere else.
void CheckRecordId(const std::wstring& AId) {
    // The registry's own limit on the length of a key name, in characters.
    constexpr size_t KLongestKeyName = 255;
    // Also true for an empty Id. ".." is caught, while "v1.2" holds other characters and passes.
    const bool onlyDots = AId.find_first_not_of(L'.') == std::wstring::npos;
    if (TextRules::IsBlank(AId) || onlyDots || AId.size() > KLongestKeyName ||
        AId.find(L'\\') != std::wstring::npos || AId.find(L'\0') != std::wstring::npos)
        throw Exception(L"P1Registry: Invalid record Id: \"" + AId + L"\"");
}

} // namespace

void TP1Registry::SaveFromDataset(const std::wstring& AKey, TDataSet* ADataSet) {
    TDataSet& dataSet = RequireDataSet(ADataSet);
    dataSet.Open();
    dataSet.First();
    // The backslash makes the path start at the root key; without it the return would be resolved
    // from the target, which is current by then.
    const std::wstring returnPath = L"\\" + Registry().CurrentPath();
    const std::wstring target = TextRules::IsBlank(AKey) ? returnPath : AKey;
    // A key that cannot be opened ends the save without an error and with nothing written.
    if (!OpenKey(target, true))
        return;
    // Set up only once the target is open, and run also when a write below raises.
    const TScopeExit back([&] { OpenKey(returnPath, true); });
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField& field = dataSet.Fields(i);
        const std::wstring& name = field.FieldName();
        switch (OneRecordKind(field.DataType())) {
        case TOneRecordKind::String: WriteString(name, field.AsString()); break;
        case TOneRecordKind::Integer: WriteInteger(name, field.AsInteger()); break;
        case TOneRecordKind::Boolean: WriteInteger(name, field.AsBoolean() ? 1 : 0); break;
        // The three kinds split one number: 45000.75 is stored as 45000 for a date, 0.75 for a
        // time and whole for a date with time.
        case TOneRecordKind::Date: WriteDate(name, field.AsDateTime()); break;
        case TOneRecordKind::Time: WriteTime(name, field.AsDateTime()); break;
        case TOneRecordKind::DateTime: WriteDateTime(name, field.AsDateTime()); break;
        case TOneRecordKind::None: break;
        }
    }
}

void TP1Registry::LoadKeyToDataset(const std::wstring& AKey, TDataSet* ADataSet, bool AAppend) {
    TDataSet& dataSet = RequireDataSet(ADataSet);
    dataSet.Open();
    dataSet.First();
    const std::wstring returnPath = L"\\" + Registry().CurrentPath();
    const std::wstring target = TextRules::IsBlank(AKey) ? returnPath : AKey;
    // Opened before the record is touched: a key that cannot be opened would otherwise load the
    // values of whatever key stays current.
    if (!OpenKey(target, true)) {
        // Reopened before raising, so the caller finds the store at the key it had before.
        OpenKey(returnPath, true);
        throw Exception(L"Unable to access key " + target);
    }
    // Runs on success and on failure alike, so fields loaded before an error are posted too. A
    // failing Post is swallowed: an exception leaving the guard while another is unwinding would
    // end the program.
    const TScopeExit finish([&] {
        try {
            dataSet.Post();
        } catch (...) {
        }
        OpenKey(returnPath, true);
    });
    if (AAppend || dataSet.IsEmpty())
        dataSet.Append();
    else
        dataSet.Edit();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField& field = dataSet.Fields(i);
        const std::wstring& name = field.FieldName();
        // The one-argument reads replace a missing value, ReadDate even with the current time, so
        // this test is what keeps an absent value from turning into data.
        if (!ValueExists(name)) {
            field.Clear();
            continue;
        }
        // A value of the wrong type raises out of the load here, whereas LoadKeysToDataset passes
        // over it.
        switch (OneRecordKind(field.DataType())) {
        case TOneRecordKind::String: field.SetAsString(ReadString(name)); break;
        case TOneRecordKind::Integer: field.SetAsInteger(ReadInteger(name)); break;
        case TOneRecordKind::Boolean: field.SetAsBoolean(ReadInteger(name) == 1); break;
        case TOneRecordKind::Date: field.SetAsDateTime(ReadDate(name)); break;
        case TOneRecordKind::Time: field.SetAsDateTime(ReadTime(name)); break;
        case TOneRecordKind::DateTime: field.SetAsDateTime(ReadDateTime(name)); break;
        case TOneRecordKind::None: break;
        }
    }
}

int32_t TP1Registry::SaveKeysFromDataset(TDataSet& ADataset, const TStringList* AFieldList) {
    // Any list is refused, even an empty one, before the data set is opened.
    if (AFieldList)
        throw Exception(L"Doesn't work yet");
    ADataset.Open();
    // Bound controls would otherwise follow the cursor through every record; the guard turns them
    // on again even when a record raises.
    ADataset.DisableControls();
    const TScopeExit enable([&] { ADataset.EnableControls(); });
    // The Id is appended straight to this: base path "Software\App" and Id "7" give
    // "\Software\App\7".
    const std::wstring base = TextRules::WithBackslash(Absolute(Path()));
    for (ADataset.First(); !ADataset.Eof(); ADataset.Next()) {
        const std::wstring id = ADataset.FieldByName(L"Id").AsString();
        // Checked before the Id becomes part of a path that is deleted. A bad Id stops the save,
        // with the records before it already stored.
        CheckRecordId(id);
        // Every value is converted before the old key goes: a field that cannot be stored then
        // leaves the stored record as it was.
        std::vector<std::function<void()>> writes;
        for (int i = 0; i < ADataset.FieldCount(); ++i) {
            const TField& field = ADataset.Fields(i);
            // Blank fields get no value, and as the old key is deleted, an earlier value goes too.
            // The test precedes the type switch, so a blank auto-increment field does not raise.
            if (TextRules::IsBlank(field.AsString()))
                continue;
            const std::wstring name = field.FieldName();
            switch (EveryRecordKind(field.DataType())) {
            case TEveryRecordKind::String:
                // Name and converted value are captured by copy, since the write runs after this
                // loop, when the field reference is gone.
                writes.push_back([this, name, v = field.AsString()] { WriteString(name, v); });
                break;
            case TEveryRecordKind::Integer:
                writes.push_back([this, name, v = field.AsInteger()] { WriteInteger(name, v); });
                break;
            case TEveryRecordKind::Boolean:
                writes.push_back([this, name, v = field.AsBoolean() ? 1 : 0] { WriteInteger(name, v); });
                break;
            case TEveryRecordKind::Date:
                writes.push_back([this, name, v = field.AsDateTime()] { WriteDate(name, v); });
                break;
            // Raised while writes are still being collected, so the record's old key has not been
            // deleted yet.
            case TEveryRecordKind::AutoInc: AutoIncRefused();
            case TEveryRecordKind::None: break;
            }
        }
        const std::wstring key = base + id;
        // Deleting first removes values that no longer have a filled field; the open that follows
        // passes false so that the key may be created anew.
        DeleteKey(key);
        OpenKey(key, false);
        for (const auto& write : writes)
            write();
    }
    // The result is a constant 0, not the number of records saved.
    return 0;
}

int32_t TP1Registry::LoadKeysToDataset(TDataSet& ADataset) {
    ADataset.Open();
    const std::wstring base = Absolute(Path());
    // Only reading: the base path and the record keys are opened, never created.
    const TScopeExit back([&] {
        // If the base path cannot be reopened, closing keeps later value calls from acting on the
        // last record's key.
        if (!OpenKey(base, true))
            CloseKey();
    });
    TStringList names;
    // Names are collected before any record key is opened, because opening one moves the current
    // key. A base path that cannot be opened leaves the list empty, and nothing is loaded.
    if (OpenKey(base, true))
        GetKeyNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::wstring& name = names.Strings(i);
        // The full path is needed, as the previous record's key is still current.
        if (!OpenKey(TextRules::WithBackslash(base) + name, true))
            throw Exception(L"Unable to access key " + name);
        TStringList values;
        GetValueNames(values);
        for (int j = 0; j < values.Count(); ++j) {
            // Only the first value of a subkey appends; the data set is then in insert state, so
            // three values still make one record. A subkey without values makes none.
            if (ADataset.State() != dsEdit && ADataset.State() != dsInsert)
                ADataset.Append();
            ADataset.FieldByName(L"Id").SetAsString(name);
            TField* field = ADataset.FindField(values.Strings(j));
            // The record has been started by now, so a subkey whose values match no field still
            // yields one with its Id.
            if (!field)
                continue;
            const std::wstring& valueName = values.Strings(j);
            try {
                switch (EveryRecordKind(field->DataType())) {
                case TEveryRecordKind::String: field->SetAsString(ReadString(valueName)); break;
                case TEveryRecordKind::Integer: field->SetAsInteger(ReadInteger(valueName)); break;
                case TEveryRecordKind::Boolean: field->SetAsBoolean(ReadInteger(valueName) == 1); break;
                case TEveryRecordKind::Date: field->SetAsDateTime(ReadDate(valueName)); break;
                // Thrown inside the try, so the load goes on with this field untouched, whereas
                // the save stops on it.
                case TEveryRecordKind::AutoInc: AutoIncRefused();
                case TEveryRecordKind::None: break;
                }
            } catch (...) {
                // A value that cannot be read as its field's type leaves the field as it was.
            }
        }
        // Posting after each subkey leaves the insert state, which makes the next subkey start a
        // record of its own.
        if (ADataset.State() == dsEdit || ADataset.State() == dsInsert)
            ADataset.Post();
    }
    return 0;
}
