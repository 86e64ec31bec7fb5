#pragma once

#include "base/Object.h"

#include <memory>
#include <string>
#include <vector>

// An ordered list of strings, each with an optional attached object. Attached objects are held by
// counted references, so an object stays alive for as long as any list (or anyone else) refers
// to it, and clearing a list never leaves another holder with a dangling object.
class TStringList : public TObject {
public:
    using TObjectRef = std::shared_ptr<TObject>;

    TStringList() = default;
    // A copy holds the same entries and shares their attached objects.
    TStringList(const TStringList& ASource) : TObject(), FItems(ASource.FItems) {}
    TStringList(TStringList&& ASource) noexcept : TObject(), FItems(std::move(ASource.FItems)) {}
    TStringList& operator=(const TStringList& ASource) {
        FItems = ASource.FItems;
        return *this;
    }
    TStringList& operator=(TStringList&& ASource) noexcept {
        FItems = std::move(ASource.FItems);
        return *this;
    }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const noexcept { return FItems.empty(); }

    int Add(std::wstring AString, TObjectRef AObject = nullptr);
    void Insert(int AIndex, std::wstring AString, TObjectRef AObject = nullptr);
    void Delete(int AIndex);
    void Clear() noexcept { FItems.clear(); }
    void Assign(const TStringList& ASource) { FItems = ASource.FItems; }

    const std::wstring& Strings(int AIndex) const;
    void SetString(int AIndex, std::wstring AString);
    const TObjectRef& Objects(int AIndex) const;
    void SetObject(int AIndex, TObjectRef AObject);

    // Index of the first exact match, -1 when there is none.
    int IndexOf(const std::wstring& AString) const noexcept;

    // Entries written "name=value". A name is matched without regard to letter case.
    std::wstring Names(int AIndex) const;
    std::wstring ValueFromIndex(int AIndex) const;
    int IndexOfName(const std::wstring& AName) const;
    // The value of the first entry with that name; "" when there is none.
    std::wstring Values(const std::wstring& AName) const;
    // Replaces the value of the entry with that name, or adds "name=value"; an empty value
    // deletes the entry.
    void SetValue(const std::wstring& AName, const std::wstring& AValue);

    // Every entry followed by CR LF.
    std::wstring Text() const;
    // Replaces the entries by the lines of AText (CR LF, CR or LF end a line).
    void SetText(const std::wstring& AText);

private:
    struct TItem {
        std::wstring String;
        TObjectRef Object;
    };

    void CheckIndex(int AIndex, int ALimit) const;

    std::vector<TItem> FItems;
};
