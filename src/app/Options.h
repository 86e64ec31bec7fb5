#pragma once

// The two options of the Settings group and the kept device, in the settings store under the
// program's key (TAppSettings::OptionsKey below HKEY_CURRENT_USER):
//   RegisterForNotifications  REG_DWORD 0/1   "Register for notifications"
//   DisallowChangesByOthers   REG_DWORD 0/1   "Disallow changes by others"
//   KeptDeviceId              REG_SZ          endpoint id of the last device chosen in the program
//   KeptDeviceName            REG_SZ          its friendly name
// Nothing is written until the user changes an option.
#include <string>

struct TOptions {
    bool RegisterForNotifications = false;
    bool DisallowChangesByOthers = false;
    std::wstring KeptDeviceId, KeptDeviceName;
};

namespace Options {

constexpr wchar_t KRegisterForNotifications[] = L"RegisterForNotifications";
constexpr wchar_t KDisallowChangesByOthers[] = L"DisallowChangesByOthers";

// What is stored; a missing key, value or one of another type reads as the default.
TOptions Load(const std::wstring& AKey);
// Raise ERegistryException when the key refuses the write.
void SaveFlag(const std::wstring& AKey, const wchar_t* AName, bool AValue);
void SaveKeptDevice(const std::wstring& AKey, const std::wstring& AId, const std::wstring& AName);

} // namespace Options
