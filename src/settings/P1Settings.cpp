/*
 * Gives a settings store its COM-style reference counting and a default body for each operation.
 * Apart from GetDataType, those defaults raise EAbstractError, so an operation that a concrete
 * store does not override shows up when it is called, not when the program is built. The count
 * starts at zero: the first AddRef takes hold of the store, and the Release that brings the count
 * back to zero deletes it.
 */
#include "settings/P1Settings.h"

#include "base/Exception.h"

namespace {

// Being noreturn, it lets the value-returning defaults below do without a return statement.
[[noreturn]] void Abstract() {
    throw EAbstractError(L"Abstract Error");
}

} // namespace

// Only IID_IUnknown is answered. Any other identifier clears the output and gives E_NOINTERFACE; a
// null output pointer is refused before anything is written.
HRESULT STDMETHODCALLTYPE TP1Settings::QueryInterface(REFIID AId, void** AObject) {
    if (!AObject)
        return E_POINTER;
    if (IsEqualIID(AId, IID_IUnknown)) {
        *AObject = static_cast<IUnknown*>(this);
        // This reference belongs to the caller, who must give it back with Release.
        AddRef();
        return S_OK;
    }
    *AObject = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TP1Settings::AddRef() {
    return static_cast<ULONG>(++FReferences);
}

ULONG STDMETHODCALLTYPE TP1Settings::Release() {
    // The decrement is atomic and its result is kept in a local: just one of several threads sees
    // zero, and the return below does not read a member of a deleted object.
    const long left = --FReferences;
    // The store deletes itself, so one held by reference count must have been created with new.
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

bool TP1Settings::Open() {
    Abstract();
}
bool TP1Settings::OpenKey(const std::wstring&, bool) {
    Abstract();
}
bool TP1Settings::OpenKeyReadOnly(const std::wstring&) {
    Abstract();
}
bool TP1Settings::DeleteKey(const std::wstring&) {
    Abstract();
}
bool TP1Settings::DeleteKeys() {
    Abstract();
}
bool TP1Settings::DeleteValues() {
    Abstract();
}
bool TP1Settings::DeleteValue(const std::wstring&) {
    Abstract();
}
bool TP1Settings::ValueExists(const std::wstring&) {
    Abstract();
}
bool TP1Settings::KeyExists(const std::wstring&) {
    Abstract();
}
std::wstring TP1Settings::ReadString(const std::wstring&, const std::wstring&) {
    Abstract();
}
int32_t TP1Settings::ReadInteger(const std::wstring&, int32_t) {
    Abstract();
}
TDateTime TP1Settings::ReadDate(const std::wstring&, TDateTime) {
    Abstract();
}
TDateTime TP1Settings::ReadTime(const std::wstring&, TDateTime) {
    Abstract();
}
TDateTime TP1Settings::ReadDateTime(const std::wstring&, TDateTime) {
    Abstract();
}
bool TP1Settings::ReadBool(const std::wstring&, bool) {
    Abstract();
}
double TP1Settings::ReadFloat(const std::wstring&, double) {
    Abstract();
}
// The short reads do not forward to the ones with a default, so a store has to override both
// forms.
std::wstring TP1Settings::ReadString(const std::wstring&) {
    Abstract();
}
int32_t TP1Settings::ReadInteger(const std::wstring&) {
    Abstract();
}
TDateTime TP1Settings::ReadDate(const std::wstring&) {
    Abstract();
}
TDateTime TP1Settings::ReadTime(const std::wstring&) {
    Abstract();
}
TDateTime TP1Settings::ReadDateTime(const std::wstring&) {
    Abstract();
}
bool TP1Settings::ReadBool(const std::wstring&) {
    Abstract();
}
double TP1Settings::ReadFloat(const std::wstring&) {
    Abstract();
}
int32_t TP1Settings::ReadSections(TStringList&) {
    Abstract();
}
int32_t TP1Settings::ReadSectionValues(TStringList&) {
    Abstract();
}
TPoint TP1Settings::ReadPosition(const std::wstring&, TPoint) {
    Abstract();
}
TPoint TP1Settings::ReadPosition(const std::wstring&) {
    Abstract();
}
void TP1Settings::GetKeyNames(TStringList&) {
    Abstract();
}
void TP1Settings::GetValueNames(TStringList&) {
    Abstract();
}
// The one default that does not raise: it gives rdUnknown, which a caller cannot tell from the
// answer for an unrecognised type.
TRegDataType TP1Settings::GetDataType(const std::wstring&) {
    return rdUnknown;
}
void TP1Settings::WriteSections(const TStringList&) {
    Abstract();
}
void TP1Settings::WriteString(const std::wstring&, const std::wstring&) {
    Abstract();
}
void TP1Settings::WriteInteger(const std::wstring&, int32_t) {
    Abstract();
}
void TP1Settings::WriteDate(const std::wstring&, TDateTime) {
    Abstract();
}
void TP1Settings::WriteBool(const std::wstring&, bool) {
    Abstract();
}
void TP1Settings::WriteFloat(const std::wstring&, double) {
    Abstract();
}
void TP1Settings::WriteDateTime(const std::wstring&, TDateTime) {
    Abstract();
}
void TP1Settings::WriteTime(const std::wstring&, TDateTime) {
    Abstract();
}
void TP1Settings::WritePosition(const std::wstring&, TPoint) {
    Abstract();
}
// This operation and the data set transfers after it are not part of IP1Settings, so they are
// reached through the class only.
void TP1Settings::CopySection(const std::wstring&, const std::wstring&) {
    Abstract();
}
void TP1Settings::SaveFromDataset(const std::wstring&, TDataSet*) {
    Abstract();
}
void TP1Settings::LoadKeyToDataset(const std::wstring&, TDataSet*, bool) {
    Abstract();
}
int32_t TP1Settings::LoadKeysToDataset(TDataSet&) {
    Abstract();
}
int32_t TP1Settings::SaveKeysFromDataset(TDataSet&, const TStringList*) {
    Abstract();
}
