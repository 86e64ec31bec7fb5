#pragma once

#include "settings/P1Settings.h"
#include "settings/Registry.h"

#include <windows.h>

#include <memory>
#include <string>

class TForm;

// The settings store kept in the Windows registry: bound to a root key and a base path, which it
// opens on construction (in the mode of its State). Values act on the current key.
class TP1Registry : public TP1Settings {
public:
    TP1Registry(HKEY ARootKey, TP1SettingsState AState);
    TP1Registry(HKEY ARootKey, const std::wstring& APath, TP1SettingsState AState);
    // A store that only ever reads: its keys are opened with read rights alone, which a standard
    // user has where full access would be refused (the classes registered for the machine).
    struct TReadRightsOnly {};
    TP1Registry(HKEY ARootKey, const std::wstring& APath, TP1SettingsState AState, TReadRightsOnly);

    TP1SettingsState State() const noexcept { return FState; }
    // A new mode closes the current key and opens the base path in that mode.
    void SetState(TP1SettingsState AState);
    const std::wstring& Path() const noexcept { return FPath; }
    // The registry object: root key, current key and current path.
    const TRegistry& Registry() const noexcept { return *FRegistry; }

    bool Open() override;
    bool OpenKey(const std::wstring& AKeyPath, bool AReadOnly) override;
    bool OpenKeyReadOnly(const std::wstring& AKeyPath) override;
    void CloseKey();
    bool KeyExists(const std::wstring& Key) override;
    void WriteSections(const TStringList& ASectionList) override;
    bool DeleteKey(const std::wstring& AKeyName) override;
    bool DeleteKeys() override;
    void GetKeyNames(TStringList& ANames) override;
    int32_t ReadSections(TStringList& ASectionList) override;

    bool ValueExists(const std::wstring& AValueName) override;
    bool DeleteValue(const std::wstring& AValueName) override;
    bool DeleteValues() override;
    void GetValueNames(TStringList& ANames) override;
    int32_t ReadSectionValues(TStringList& AValueList) override;
    TRegDataType GetDataType(const std::wstring& AValueName) override;

    void WriteString(const std::wstring& AName, const std::wstring& AValue) override;
    void WriteInteger(const std::wstring& AName, int32_t AValue) override;
    void WriteBool(const std::wstring& AName, bool AValue) override;
    void WriteFloat(const std::wstring& AName, double AValue) override;
    void WriteDateTime(const std::wstring& AName, TDateTime AValue) override;
    void WriteDate(const std::wstring& AName, TDateTime AValue) override;
    void WriteTime(const std::wstring& AName, TDateTime AValue) override;
    void WritePosition(const std::wstring& AName, TPoint AValue) override;
    void WriteFormState(const std::wstring& AName, const TForm& AForm);

    std::wstring ReadString(const std::wstring& AName, const std::wstring& ADefaultValue) override;
    int32_t ReadInteger(const std::wstring& AName, int32_t ADefaultValue) override;
    bool ReadBool(const std::wstring& AName, bool ADefaultValue) override;
    double ReadFloat(const std::wstring& AName, double ADefaultValue) override;
    TDateTime ReadDateTime(const std::wstring& AName, TDateTime ADefaultValue) override;
    TDateTime ReadDate(const std::wstring& AName, TDateTime ADefaultValue) override;
    TDateTime ReadTime(const std::wstring& AName, TDateTime ADefaultValue) override;
    std::wstring ReadString(const std::wstring& AName) override;
    int32_t ReadInteger(const std::wstring& AName) override;
    bool ReadBool(const std::wstring& AName) override;
    double ReadFloat(const std::wstring& AName) override;
    TDateTime ReadDateTime(const std::wstring& AName) override;
    TDateTime ReadDate(const std::wstring& AName) override;
    TDateTime ReadTime(const std::wstring& AName) override;
    TPoint ReadPosition(const std::wstring& AName, TPoint APosition) override;
    TPoint ReadPosition(const std::wstring& AName) override;
    // Applies a stored "left x top x width x height" to the form, field by field.
    void ReadFormState(const std::wstring& AName, TForm& AForm);

    // ---- records of a data set (P1RegistryDataSets.cpp) ---------------------------------------
    // Field names are value names. The first record into the key (blank: the current key), which
    // must exist; the current key is reopened afterwards.
    void SaveFromDataset(const std::wstring& AKey, TDataSet* ADataSet) override;
    // The key into a new record (always when AAppend, or when there is none) or the first one;
    // fields without a value of their name are cleared. A key that cannot be opened raises and
    // changes nothing.
    void LoadKeyToDataset(const std::wstring& AKey, TDataSet* ADataSet, bool AAppend) override;
    // Every subkey of the base path with values becomes a record whose Id is the subkey's name.
    int32_t LoadKeysToDataset(TDataSet& ADataset) override;
    // Every record into the subkey of the base path named by its Id, replacing what was there.
    // A field list is refused ("Doesn't work yet").
    int32_t SaveKeysFromDataset(TDataSet& ADataset, const TStringList* AFieldList) override;

    // Copies the string and integer values of one key to another, both under HKEY_LOCAL_MACHINE.
    void CopySection(const std::wstring& ASourceKey, const std::wstring& ADestinationKey) override;

private:
    void Write(const std::wstring& AName, DWORD AType, const void* AData, DWORD ASize);
    double ReadDouble(const std::wstring& AName);
    std::wstring RawText(const std::wstring& AName);

    std::unique_ptr<TRegistry> FRegistry;
    TP1SettingsState FState;
    std::wstring FPath;
    REGSAM FAccess; // the rights of every mode but lrsRead, which reads with read rights alone
};
