#include "base/StringList.h"

#include "base/Exception.h"

int TStringList::Add(std::wstring AString, TObjectRef AObject) {
    FItems.push_back({std::move(AString), std::move(AObject)});
    return Count() - 1;
}

void TStringList::Insert(int AIndex, std::wstring AString, TObjectRef AObject) {
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, TItem{std::move(AString), std::move(AObject)});
}

void TStringList::Delete(int AIndex) {
    CheckIndex(AIndex, Count());
    FItems.erase(FItems.begin() + AIndex);
}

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

int TStringList::IndexOf(const std::wstring& AString) const noexcept {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].String == AString)
            return static_cast<int>(i);
    return -1;
}

void TStringList::CheckIndex(int AIndex, int ALimit) const {
    if (AIndex < 0 || AIndex >= ALimit)
        throw EStringListError(L"List index out of bounds (" + std::to_wstring(AIndex) + L")");
}
