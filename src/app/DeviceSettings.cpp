#include "app/DeviceSettings.h"

#include "base/Exception.h"
#include "base/Handles.h"

#include <windows.h>

namespace {

// Below HKEY_CURRENT_USER, without the leading backslash the options key is given with.
std::wstring DevicesPath(const std::wstring& AOptionsKey) {
    std::wstring path = AOptionsKey;
    while (!path.empty() && path.front() == L'\\')
        path.erase(0, 1);
    return path + L"\\" + DeviceSettings::KDevicesKey;
}

bool ReadFlag(HKEY AKey, const wchar_t* AName) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(AKey, AName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof value && value == 1;
}

// A REG_SZ of at most AMost units (its closing NUL aside); anything else reads as empty.
std::wstring ReadText(HKEY AKey, const wchar_t* AName, size_t AMost) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(AKey, AName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size % sizeof(wchar_t) != 0 || size > (AMost + 1) * sizeof(wchar_t))
        return L"";
    std::wstring text(size / sizeof(wchar_t), L'\0');
    DWORD read = size;
    if (RegQueryValueExW(AKey, AName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read) !=
            ERROR_SUCCESS ||
        type != REG_SZ || read != size)
        return L"";
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    // A NUL inside is no text the program wrote; units beyond the limit neither.
    if (text.find(L'\0') != std::wstring::npos || text.size() > AMost)
        return L"";
    return text;
}

void Check(LSTATUS AStatus, const std::wstring& AWhat) {
    if (AStatus != ERROR_SUCCESS)
        throw ERegistryException(AWhat);
}

void WriteValues(HKEY ADevices, const TDeviceSetting& ASetting) {
    HKEY raw = nullptr;
    Check(
        RegCreateKeyExW(ADevices, ASetting.Id.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr),
        L"Failed to create key " + ASetting.Id);
    const TRegistryKey key(raw);
    const DWORD hidden = ASetting.Hidden ? 1 : 0;
    Check(RegSetValueExW(key.get(), DeviceSettings::KHidden, 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&hidden), sizeof hidden),
          L"Failed to set data for 'Hidden'");
    auto writeText = [&](const wchar_t* AName, const std::wstring& AText) {
        Check(RegSetValueExW(key.get(), AName, 0, REG_SZ, reinterpret_cast<const BYTE*>(AText.c_str()),
                             static_cast<DWORD>((AText.size() + 1) * sizeof(wchar_t))),
              L"Failed to set data for '" + std::wstring(AName) + L"'");
    };
    if (ASetting.Name.empty()) {
        const LSTATUS status = RegDeleteValueW(key.get(), DeviceSettings::KName);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw ERegistryException(L"Failed to delete value 'Name'");
    } else {
        writeText(DeviceSettings::KName, ASetting.Name);
    }
    writeText(DeviceSettings::KSystemName, ASetting.SystemName);
}

void DeleteDevice(HKEY ADevices, const std::wstring& AId) {
    const LSTATUS status = RegDeleteTreeW(ADevices, AId.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        RegDeleteKeyW(ADevices, AId.c_str());
    else
        throw ERegistryException(L"Failed to delete key " + AId);
}

// The Devices key, made when AMake.
TRegistryKey OpenDevices(const std::wstring& AOptionsKey, REGSAM AAccess, bool AMake) {
    HKEY raw = nullptr;
    const std::wstring path = DevicesPath(AOptionsKey);
    const LSTATUS status = AMake ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, AAccess,
                                                   nullptr, &raw, nullptr)
                                 : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, AAccess, &raw);
    if (status != ERROR_SUCCESS)
        return nullptr;
    return TRegistryKey(raw);
}

} // namespace

std::wstring DeviceSettings::Trimmed(const std::wstring& AName) {
    const wchar_t* blanks = L" \t\r\n\u00A0";
    const size_t first = AName.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return L"";
    return AName.substr(first, AName.find_last_not_of(blanks) - first + 1);
}

std::vector<TDeviceSetting> DeviceSettings::Load(const std::wstring& AOptionsKey) {
    std::vector<TDeviceSetting> settings;
    const TRegistryKey devices = OpenDevices(AOptionsKey, KEY_READ, false);
    if (!devices)
        return settings;
    // Key names are at most 255 units; a longer one is skipped, never read in part.
    wchar_t name[256];
    for (DWORD index = 0; settings.size() < KMostDevices && index < 4 * KMostDevices; ++index) {
        DWORD length = static_cast<DWORD>(std::size(name));
        const LSTATUS status =
            RegEnumKeyExW(devices.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || length == 0)
            continue;
        HKEY raw = nullptr;
        if (RegOpenKeyExW(devices.get(), name, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
            continue;
        const TRegistryKey key(raw);
        TDeviceSetting setting;
        setting.Id.assign(name, length);
        setting.Hidden = ReadFlag(key.get(), KHidden);
        // A stored name is what the field would have taken: trimmed, and no longer than it allows.
        const std::wstring stored = ReadText(key.get(), KName, KMostNameLength);
        if (Trimmed(stored) == stored)
            setting.Name = stored;
        setting.SystemName = ReadText(key.get(), KSystemName, KMostSystemNameLength);
        if (setting.Touched())
            settings.push_back(std::move(setting));
    }
    return settings;
}

void DeviceSettings::Save(const std::wstring& AOptionsKey, const TDeviceSetting& ASetting) {
    // An empty id would name the Devices key itself (a delete would empty it of every device),
    // and one with a backslash a path: neither is one device's key.
    if (ASetting.Id.empty() || ASetting.Id.find(L'\\') != std::wstring::npos)
        throw ERegistryException(L"Invalid device id '" + ASetting.Id + L"'");
    const TRegistryKey devices = OpenDevices(
        AOptionsKey, KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | DELETE,
        ASetting.Touched());
    if (!devices) {
        if (ASetting.Touched())
            throw ERegistryException(L"Failed to create key " + std::wstring(KDevicesKey));
        return; // nothing stored, nothing to take away
    }
    if (ASetting.Touched())
        WriteValues(devices.get(), ASetting);
    else
        DeleteDevice(devices.get(), ASetting.Id);
}

void DeviceSettings::Move(const std::wstring& AOptionsKey, const std::wstring& AOldId,
                          const TDeviceSetting& ASetting) {
    Save(AOptionsKey, ASetting);
    const TRegistryKey devices =
        OpenDevices(AOptionsKey, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | DELETE, false);
    if (devices)
        DeleteDevice(devices.get(), AOldId);
}
