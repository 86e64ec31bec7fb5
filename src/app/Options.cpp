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
    ReadOrKeep([&] { options.NextRecordingHotkey = store.ReadBool(KNextRecordingHotkey, false); });
    // A stored key no system would take (no Ctrl, Alt or Win; a modifier alone) reads as the
    // default one.
    auto readKey = [&](const wchar_t* AName, TKeyChord& AChord) {
        ReadOrKeep([&] {
            const TKeyChord stored = TKeyChord::Unpacked(
                static_cast<DWORD>(store.ReadInteger(AName, static_cast<int32_t>(AChord.Packed()))));
            if (stored.Usable())
                AChord = stored;
        });
    };
    readKey(KNextDeviceHotkeyKey, options.NextDeviceHotkeyKey);
    readKey(KNextRecordingHotkeyKey, options.NextRecordingHotkeyKey);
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

void Options::SaveHotkey(const std::wstring& AKey, const TKeyChord& AChord, const wchar_t* AName) {
    TP1Registry store(HKEY_CURRENT_USER, AKey, lrsAuto);
    store.WriteInteger(AName, static_cast<int32_t>(AChord.Packed()));
}
