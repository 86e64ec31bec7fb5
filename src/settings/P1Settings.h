#pragma once

// The settings contract: a hierarchical key-value store (the Windows registry's model). Callers
// that hold a store by interface use IP1Settings; the full set of operations is on TP1Settings,
// whose operations a concrete store overrides. An operation a store does not implement raises
// EAbstractError ("Abstract Error").
#include "base/DateTime.h"
#include "base/StringList.h"

#include <unknwn.h>

#include <atomic>
#include <cstdint>
#include <string>

class TDataSet;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };
enum TP1SettingsState : uint8_t { lrsAuto = 0, lrsReadWrite = 1, lrsRead = 2 };

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The typed reads and writes, for holders by interface. It has no identifier of its own: it is
// obtained by converting a store object, never by querying one. Holding it counts references;
// releasing the last one destroys the store.
struct IP1Settings : public IUnknown {
    virtual std::wstring ReadString(const std::wstring& AName, const std::wstring& ADefaultValue) = 0;
    virtual int32_t ReadInteger(const std::wstring& AName, int32_t ADefaultValue) = 0;
    virtual TDateTime ReadDate(const std::wstring& AName, TDateTime ADefaultValue) = 0;
    virtual TDateTime ReadTime(const std::wstring& AName, TDateTime ADefaultValue) = 0;
    virtual TDateTime ReadDateTime(const std::wstring& AName, TDateTime ADefaultValue) = 0;
    virtual bool ReadBool(const std::wstring& AName, bool ADefaultValue) = 0;
    virtual double ReadFloat(const std::wstring& AName, double ADefaultValue) = 0;
    virtual std::wstring ReadString(const std::wstring& AName) = 0;
    virtual int32_t ReadInteger(const std::wstring& AName) = 0;
    virtual TDateTime ReadDate(const std::wstring& AName) = 0;
    virtual TDateTime ReadTime(const std::wstring& AName) = 0;
    virtual TDateTime ReadDateTime(const std::wstring& AName) = 0;
    virtual bool ReadBool(const std::wstring& AName) = 0;
    virtual double ReadFloat(const std::wstring& AName) = 0;
    virtual int32_t ReadSections(TStringList& ASectionList) = 0;
    virtual int32_t ReadSectionValues(TStringList& AValueList) = 0;
    virtual TPoint ReadPosition(const std::wstring& AName, TPoint APosition) = 0;
    virtual TPoint ReadPosition(const std::wstring& AName) = 0;
    virtual void WriteSections(const TStringList& ASectionList) = 0;
    virtual void WriteString(const std::wstring& AName, const std::wstring& AValue) = 0;
    virtual void WriteInteger(const std::wstring& AName, int32_t AValue) = 0;
    virtual void WriteDate(const std::wstring& AName, TDateTime AValue) = 0;
    virtual void WriteBool(const std::wstring& AName, bool AValue) = 0;
    virtual void WriteFloat(const std::wstring& AName, double AValue) = 0;
    virtual void WriteDateTime(const std::wstring& AName, TDateTime AValue) = 0;
    virtual void WriteTime(const std::wstring& AName, TDateTime AValue) = 0;
    virtual void WritePosition(const std::wstring& AName, TPoint AValue) = 0;
    virtual bool DeleteKey(const std::wstring& AKeyName) = 0;
    virtual bool DeleteValue(const std::wstring& AValueName) = 0;
};

// The abstract store. Its operations are virtual; each one of IP1Settings is the same function
// as the class's, so an interface call always reaches the concrete override.
class TP1Settings : public IP1Settings {
public:
    TP1Settings() = default;
    TP1Settings(const TP1Settings&) = delete;
    TP1Settings& operator=(const TP1Settings&) = delete;
    virtual ~TP1Settings() = default;

    // Reference counting for holders by interface; the count starts at zero.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    virtual bool Open();
    virtual bool OpenKey(const std::wstring& AKeyPath, bool AReadOnly);
    virtual bool OpenKeyReadOnly(const std::wstring& AKeyPath);
    bool DeleteKey(const std::wstring& AKeyName) override;
    virtual bool DeleteKeys();
    virtual bool DeleteValues();
    bool DeleteValue(const std::wstring& AValueName) override;
    virtual bool ValueExists(const std::wstring& AValueName);
    virtual bool KeyExists(const std::wstring& Key);
    std::wstring ReadString(const std::wstring& AName, const std::wstring& ADefaultValue) override;
    int32_t ReadInteger(const std::wstring& AName, int32_t ADefaultValue) override;
    TDateTime ReadDate(const std::wstring& AName, TDateTime ADefaultValue) override;
    TDateTime ReadTime(const std::wstring& AName, TDateTime ADefaultValue) override;
    TDateTime ReadDateTime(const std::wstring& AName, TDateTime ADefaultValue) override;
    bool ReadBool(const std::wstring& AName, bool ADefaultValue) override;
    double ReadFloat(const std::wstring& AName, double ADefaultValue) override;
    std::wstring ReadString(const std::wstring& AName) override;
    int32_t ReadInteger(const std::wstring& AName) override;
    TDateTime ReadDate(const std::wstring& AName) override;
    TDateTime ReadTime(const std::wstring& AName) override;
    TDateTime ReadDateTime(const std::wstring& AName) override;
    bool ReadBool(const std::wstring& AName) override;
    double ReadFloat(const std::wstring& AName) override;
    int32_t ReadSections(TStringList& ASectionList) override;
    int32_t ReadSectionValues(TStringList& AValueList) override;
    TPoint ReadPosition(const std::wstring& AName, TPoint APosition) override;
    TPoint ReadPosition(const std::wstring& AName) override;
    virtual void GetKeyNames(TStringList& ANames);
    virtual void GetValueNames(TStringList& ANames);
    virtual TRegDataType GetDataType(const std::wstring& AValueName);
    void WriteSections(const TStringList& ASectionList) override;
    void WriteString(const std::wstring& AName, const std::wstring& AValue) override;
    void WriteInteger(const std::wstring& AName, int32_t AValue) override;
    void WriteDate(const std::wstring& AName, TDateTime AValue) override;
    void WriteBool(const std::wstring& AName, bool AValue) override;
    void WriteFloat(const std::wstring& AName, double AValue) override;
    void WriteDateTime(const std::wstring& AName, TDateTime AValue) override;
    void WriteTime(const std::wstring& AName, TDateTime AValue) override;
    void WritePosition(const std::wstring& AName, TPoint AValue) override;
    virtual void CopySection(const std::wstring& ASourceKey, const std::wstring& ADestinationKey);
    virtual void SaveFromDataset(const std::wstring& AKey, TDataSet* ADataSet);
    virtual void LoadKeyToDataset(const std::wstring& AKey, TDataSet* ADataSet, bool AAppend);
    virtual int32_t LoadKeysToDataset(TDataSet& ADataset);
    virtual int32_t SaveKeysFromDataset(TDataSet& ADataset, const TStringList* AFieldList);

private:
    std::atomic<long> FReferences{0};
};
