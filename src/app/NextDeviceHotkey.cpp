#include "app/NextDeviceHotkey.h"

#include "app/DefaultKeeper.h"
#include "audio/DeviceHolder.h"

bool TNextDeviceHotkey::Register(const TKeyChord& AChord) {
    if (FRegistered && AChord == FChord)
        return true;
    if (!AChord.Usable())
        return false;
    const bool had = FRegistered;
    Unregister();
    if (RegisterHotKey(FWindow, KId, AChord.Modifiers | MOD_NOREPEAT, AChord.Key)) {
        FChord = AChord;
        FRegistered = true;
        return true;
    }
    // Refused: the chord that was registered is put back; only in the moment between could
    // another program have taken it.
    if (had)
        FRegistered = RegisterHotKey(FWindow, KId, FChord.Modifiers | MOD_NOREPEAT, FChord.Key) != FALSE;
    else
        FChord = AChord;
    return false;
}

void TNextDeviceHotkey::Unregister() noexcept {
    if (!FRegistered)
        return;
    UnregisterHotKey(FWindow, KId);
    FRegistered = false;
}

bool TNextDeviceHotkey::Renew() {
    Unregister();
    return Register(FChord);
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
