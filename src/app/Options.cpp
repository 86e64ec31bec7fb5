#include "app/Options.h"

#include "settings/P1Registry.h"

namespace {

constexpr wchar_t KKeptDeviceId[] = L"KeptDeviceId";
constexpr wchar_t KKeptDeviceName[] = L"KeptDeviceName";

template <typename TRead> void ReadOrKeep(TRead ARead) {
    try {
        ARead();
    } catch (...) {
        // A value of another type or size reads as the default.
    }
}

} // namespace

TOptions Options::Load(const std::wstring& AKey) {
    TOptions options;
    // Read mode would create a missing key: this one must exist, and reading creates nothing.
    TP1Registry store(HKEY_CURRENT_USER, AKey, lrsReadWrite);
    ReadOrKeep([&] { options.RegisterForNotifications = store.ReadBool(KRegisterForNotifications, false); });
    ReadOrKeep([&] { options.DisallowChangesByOthers = store.ReadBool(KDisallowChangesByOthers, false); });
    ReadOrKeep([&] { options.KeptDeviceId = store.ReadString(KKeptDeviceId, L""); });
    ReadOrKeep([&] { options.KeptDeviceName = store.ReadString(KKeptDeviceName, L""); });
    ReadOrKeep([&] { options.SetCommunicationsDevice = store.ReadBool(KSetCommunicationsDevice, false); });
    ReadOrKeep([&] { options.NextDeviceHotkey = store.ReadBool(KNextDeviceHotkey, false); });
    ReadOrKeep([&] {
        // A stored key no system would take (no Ctrl, Alt or Win; a modifier alone) reads as the
        // default one.
        const TKeyChord stored = TKeyChord::Unpacked(static_cast<DWORD>(store.ReadInteger(
            KNextDeviceHotkeyKey, static_cast<int32_t>(options.NextDeviceHotkeyKey.Packed()))));
        if (stored.Usable())
            options.NextDeviceHotkeyKey = stored;
    });
    return options;
}

void Options::SaveFlag(const std::wstring& AKey, const wchar_t* AName, bool AValue) {
    TP1Registry store(HKEY_CURRENT_USER, AKey, lrsAuto);
    store.WriteBool(AName, AValue);
}

void Options::SaveKeptDevice(const std::wstring& AKey, const std::wstring& AId, const std::wstring& AName) {
    TP1Registry store(HKEY_CURRENT_USER, AKey, lrsAuto);
    store.WriteString(KKeptDeviceId, AId);
    store.WriteString(KKeptDeviceName, AName);
}

void Options::SaveHotkey(const std::wstring& AKey, const TKeyChord& AChord) {
    TP1Registry store(HKEY_CURRENT_USER, AKey, lrsAuto);
    store.WriteInteger(KNextDeviceHotkeyKey, static_cast<int32_t>(AChord.Packed()));
}
