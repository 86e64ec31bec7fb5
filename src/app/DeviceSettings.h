#pragma once

// What the user set for each audio endpoint in the Devices window, below the options key
// (TAppSettings::OptionsKey):
//   Devices\<endpoint id>      one key per device the user hid or renamed
//     Hidden       REG_DWORD 0/1   left out of the menu, the window's list and the hotkeys' cycles
//     Name         REG_SZ          the user's own name; absent when the user gave none
//     SystemName   REG_SZ          the device's friendly name when last seen
// Nothing is written for a device the user never touched, and a device set back to how the
// system shows it loses its key. What is stored is outside input: a value of another type, an
// odd size or an absurd length reads as not set.
#include <string>
#include <vector>

struct TDeviceSetting {
    std::wstring Id;
    bool Hidden = false;
    std::wstring Name; // trimmed; empty: the system's name is used
    std::wstring SystemName;

    // Whether anything is set that makes the device differ from how the system shows it.
    bool Touched() const noexcept { return Hidden || !Name.empty(); }
};

namespace DeviceSettings {

// The longest name of the user's own, in UTF-16 units, after trimming.
constexpr size_t KMostNameLength = 64;
// Names the system gives are far shorter; a longer stored one is no name of a device.
constexpr size_t KMostSystemNameLength = 256;
// A store with more device keys than this is not the program's: the rest are not read.
constexpr size_t KMostDevices = 512;

constexpr wchar_t KDevicesKey[] = L"Devices";
constexpr wchar_t KHidden[] = L"Hidden";
constexpr wchar_t KName[] = L"Name";
constexpr wchar_t KSystemName[] = L"SystemName";

// The name with blanks (spaces, tabs, line breaks) taken from both ends.
std::wstring Trimmed(const std::wstring& AName);

// Every device key below the options key (AOptionsKey as TAppSettings::OptionsKey gives it).
// A missing or unreadable key gives none, and a key that sets nothing is left out.
std::vector<TDeviceSetting> Load(const std::wstring& AOptionsKey);
// Writes the device's values, or removes its key when nothing is set any more. Raises
// ERegistryException when the store refuses.
void Save(const std::wstring& AOptionsKey, const TDeviceSetting& ASetting);
// The device came back under a new id: its values are written under ASetting.Id and the key of
// AOldId goes.
void Move(const std::wstring& AOptionsKey, const std::wstring& AOldId, const TDeviceSetting& ASetting);

} // namespace DeviceSettings
