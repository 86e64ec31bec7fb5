#pragma once

// The options of the Settings group and the kept device, in the settings store under the
// program's key (TAppSettings::OptionsKey below HKEY_CURRENT_USER):
//   RegisterForNotifications  REG_DWORD 0/1   "Register for notifications"
//   DisallowChangesByOthers   REG_DWORD 0/1   "Disallow changes by others"
//   KeptDeviceId              REG_SZ          endpoint id of the last device chosen in the program
//   KeptDeviceName            REG_SZ          its friendly name
//   SetCommunicationsDevice   REG_DWORD 0/1   "Also set the communications device"
//   NextDeviceHotkey          REG_DWORD 0/1   "Next device hotkey"
//   NextDeviceHotkeyKey       REG_DWORD       its key: MOD_ flags in the high word, the virtual key
//                                             in the low word (TKeyChord::Packed)
//   NextRecordingHotkey       REG_DWORD 0/1   "Next recording device hotkey"
//   NextRecordingHotkeyKey    REG_DWORD       its key, as NextDeviceHotkeyKey
// Nothing is written until the user changes an option.
#include "app/DeviceHotkeys.h"

#include <string>

struct TOptions {
    bool RegisterForNotifications = false;
    bool DisallowChangesByOthers = false;
    std::wstring KeptDeviceId, KeptDeviceName;
    bool SetCommunicationsDevice = false;
    bool NextDeviceHotkey = false;
    TKeyChord NextDeviceHotkeyKey = TNextDeviceHotkey::KDefaultChord;
    bool NextRecordingHotkey = false;
    TKeyChord NextRecordingHotkeyKey = TDeviceHotkeys::KRecordingDefaultChord;
};

namespace Options {

constexpr wchar_t KRegisterForNotifications[] = L"RegisterForNotifications";
constexpr wchar_t KDisallowChangesByOthers[] = L"DisallowChangesByOthers";
constexpr wchar_t KSetCommunicationsDevice[] = L"SetCommunicationsDevice";
constexpr wchar_t KNextDeviceHotkey[] = L"NextDeviceHotkey";
constexpr wchar_t KNextDeviceHotkeyKey[] = L"NextDeviceHotkeyKey";
constexpr wchar_t KNextRecordingHotkey[] = L"NextRecordingHotkey";
constexpr wchar_t KNextRecordingHotkeyKey[] = L"NextRecordingHotkeyKey";

// What is stored; a missing key, value or one of another type reads as the default.
TOptions Load(const std::wstring& AKey);
// Raise ERegistryException when the key refuses the write.
void SaveFlag(const std::wstring& AKey, const wchar_t* AName, bool AValue);
void SaveKeptDevice(const std::wstring& AKey, const std::wstring& AId, const std::wstring& AName);
// AName: the value of the key, NextDeviceHotkeyKey unless given.
void SaveHotkey(const std::wstring& AKey, const TKeyChord& AChord,
                const wchar_t* AName = KNextDeviceHotkeyKey);

} // namespace Options
