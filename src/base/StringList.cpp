/*
 * Keeps strings and their attached objects together in one vector, so inserting or deleting moves
 * both. Access by index goes through CheckIndex, which throws EStringListError. The name and value
 * methods interpret the same strings on demand by their first "=", and nothing is cached, so edits
 * through SetString show at once.
 */
#include "base/StringList.h"

#include "base/Exception.h"

#include <windows.h>

int TStringList::Add(std::wstring AString, TObjectRef AObject) {
    FItems.push_back({std::move(AString), std::move(AObject)});
    return Count() - 1;
}

void TStringList::Insert(int AIndex, std::wstring AString, TObjectRef AObject) {
    // One more than Count, because inserting at the very end is allowed.
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, TItem{std::move(AString), std::move(AObject)});
}

void TStringList::Delete(int AIndex) {
    CheckIndex(AIndex, Count());
    FItems.erase(FItems.begin() + AIndex);
}

// The reference points into the list, so it must not be kept across a change to the entries.
const std::wstring& TStringList::Strings(int AIndex) const {
    CheckIndex(AIndex, Count());
    return FItems[static_cast<size_t>(AIndex)].String;
}

void TStringList::SetString(int AIndex, std::wstring AString) {
    CheckIndex(AIndex, Count());
    FItems[static_cast<size_t>(AIndex)].String = std::move(AString);
}

const TStringList::TObjectRef& TStringList::Objects(int AIndex) const {
    CheckIndex(AIndex, Count());
    return FItems[static_cast<size_t>(AIndex)].Object;
}

void TStringList::SetObject(int AIndex, TObjectRef AObject) {
    CheckIndex(AIndex, Count());
    FItems[static_cast<size_t>(AIndex)].Object = std::move(AObject);
}

// Compares case-sensitively and in full, unlike IndexOfName.
int TStringList::IndexOf(const std::wstring& AString) const noexcept {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].String == AString)
            return static_cast<int>(i);
    return -1;
}

std::wstring TStringList::Names(int AIndex) const {
    const std::wstring& entry = Strings(AIndex);
    const size_t equals = entry.find(L'=');
    return equals == std::wstring::npos ? std::wstring() : entry.substr(0, equals);
}

std::wstring TStringList::ValueFromIndex(int AIndex) const {
    const std::wstring& entry = Strings(AIndex);
    const size_t equals = entry.find(L'=');
    // Only the first "=" divides: "a=b=c" has the name "a" and the value "b=c". An entry without
    // one yields "" here and in Names.
    return equals == std::wstring::npos ? std::wstring() : entry.substr(equals + 1);
}

int TStringList::IndexOfName(const std::wstring& AName) const {
    for (int i = 0; i < Count(); ++i) {
        const std::wstring& entry = FItems[static_cast<size_t>(i)].String;
        const size_t equals = entry.find(L'=');
        // Entries without "=" never match. The explicit length limits the comparison to the name
        // part without copying it, and letter case follows the user's locale.
        if (equals != std::wstring::npos &&
            CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, entry.c_str(),
                            static_cast<int>(equals), AName.c_str(), static_cast<int>(AName.size()), nullptr,
                            nullptr, 0) == CSTR_EQUAL)
            return i;
    }
    return -1;
}

std::wstring TStringList::Values(const std::wstring& AName) const {
    const int index = IndexOfName(AName);
    return index < 0 ? std::wstring() : ValueFromIndex(index);
}

void TStringList::SetValue(const std::wstring& AName, const std::wstring& AValue) {
    const int index = IndexOfName(AName);
    // An empty value is never stored; only the first matching entry is deleted, and an unknown
    // name changes nothing.
    if (AValue.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    // The entry keeps its place and its attached object but takes the spelling of AName: setting
    // "HOST" to "b" turns "Host=a" into "HOST=b".
    if (index >= 0)
        SetString(index, AName + L"=" + AValue);
    else
        Add(AName + L"=" + AValue);
}

std::wstring TStringList::Text() const {
    std::wstring text;
    for (const TItem& item : FItems)
        text += item.String + L"\r\n";
    return text;
}

void TStringList::SetText(const std::wstring& AText) {
    // Attached objects are released along with the old entries; the new lines have none.
    Clear();
    size_t start = 0;
    // A line end at the very end adds no empty entry, so the output of Text reads back with the
    // same count. Empty lines in between are kept: "a", CR LF, CR LF, "b" gives three entries.
    while (start < AText.size()) {
        size_t end = AText.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = AText.size();
        Add(AText.substr(start, end - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a further, empty line.
        if (end < AText.size() && AText[end] == L'\r' && end + 1 < AText.size() && AText[end + 1] == L'\n')
            ++end;
        start = end + 1;
    }
}

// ALimit is exclusive: callers pass Count for existing entries.
void TStringList::CheckIndex(int AIndex, int ALimit) const {
    if (AIndex < 0 || AIndex >= ALimit)
        throw EStringListError(L"List index out of bounds (" + std::to_wstring(AIndex) + L")");
}
