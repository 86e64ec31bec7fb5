#include "app/NextDeviceHotkey.h"

#include "app/DefaultKeeper.h"
#include "audio/DeviceHolder.h"

THotkeyCalls THotkeyCalls::System() {
    return {.Register = [](HWND AWindow, int AId, UINT AModifiers,
                           UINT AKey) { return RegisterHotKey(AWindow, AId, AModifiers, AKey); },
            .Unregister = [](HWND AWindow, int AId) { return UnregisterHotKey(AWindow, AId); }};
}

TNextDeviceHotkey::TNextDeviceHotkey(HWND AWindow, int AId, THotkeyCalls ACalls)
    : FWindow(AWindow), FId(AId), FCalls(std::move(ACalls)) {}

bool TNextDeviceHotkey::Call(const TKeyChord& AChord) {
    SetLastError(0);
    if (FCalls.Register(FWindow, FId, AChord.Modifiers | MOD_NOREPEAT, AChord.Key)) {
        FLastError = 0;
        return true;
    }
    FLastError = GetLastError();
    if (FLastError == 0)
        FLastError = ERROR_HOTKEY_ALREADY_REGISTERED; // a refusal that says no more
    return false;
}

bool TNextDeviceHotkey::Register(const TKeyChord& AChord) {
    if (FRegistered && AChord == FChord)
        return true;
    if (!AChord.Usable()) {
        FLastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    const bool had = FRegistered;
    Unregister();
    if (Call(AChord)) {
        FChord = AChord;
        FRegistered = true;
        return true;
    }
    // Refused: the chord that was registered is put back; only in the moment between could
    // another program have taken it. The refusal's error is the one told.
    if (had) {
        const DWORD refusal = FLastError;
        FRegistered = Call(FChord);
        FLastError = refusal;
    }
    return false;
}

void TNextDeviceHotkey::Unregister() noexcept {
    if (!FRegistered)
        return;
    FCalls.Unregister(FWindow, FId);
    FRegistered = false;
}

bool TNextDeviceHotkey::Renew(const TKeyChord& AChord) {
    if (!FRegistered || AChord != FChord)
        return Register(AChord);
    // Asked once more for the chord it holds: the system takes it only when it had dropped the
    // registration, and refuses it as registered while it is in place.
    if (Call(AChord) || FLastError == ERROR_HOTKEY_ALREADY_REGISTERED) {
        FLastError = 0;
        return true;
    }
    return false;
}

int TNextDeviceHotkey::NextIndex(const TStringList& ADevices, const std::wstring& ADefaultId) {
    const int count = ADevices.Count();
    if (count < 2)
        return -1;
    for (int i = 0; i < count; ++i) {
        const auto* holder = static_cast<const TDeviceHolder*>(ADevices.Objects(i).get());
        if (holder && holder->DeviceId() && TDefaultKeeper::SameId(holder->DeviceId(), ADefaultId))
            return (i + 1) % count;
    }
    return 0;
}
