// The main window's options and the system's own events: the Settings group's boxes and the
// hotkey field, what they store and what they set going.
#include "app/MainForm.h"

#include "app/MainFormTiming.h"
#include "lib/Lib.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageDialog.h"

using namespace MainFormTiming;

void TMainForm::InitStartWithWindows() {
    // Checking the box runs its click handler, which writes the entry again with the path of the
    // program now running. An error is shown and the window's creation goes on.
    try {
        cbStartWithWindows().SetChecked(TLib::WillStartWithWindows(FSettings.Title));
    } catch (...) {
        ReportHandlerException(std::current_exception());
    }
}

void TMainForm::cbStartWithWindowsClick() {
    if (cbStartWithWindows().Checked())
        TLib::StartWithWindows(FSettings.Title);
    else
        TLib::DontStartWithWindows(FSettings.Title);
}

// ---- the options -------------------------------------------------------------------------

void TMainForm::InitOptions() {
    FOptions = Options::Load(FSettings.OptionsKey);
    TDefaultKeeper& keeper = FDefault.Keeper();
    if (!FOptions.KeptDeviceId.empty())
        keeper.Keep(FOptions.KeptDeviceId, FOptions.KeptDeviceName);
    keeper.SetKeeping(FOptions.DisallowChangesByOthers);
    // The boxes show what is stored; their handlers see nothing to save.
    RzCheckBox1().SetChecked(FOptions.RegisterForNotifications);
    RzCheckBox2().SetChecked(FOptions.DisallowChangesByOthers);
    FDefault.SetCommunications(FOptions.SetCommunicationsDevice);
    cbSetCommunicationsDevice().SetChecked(FOptions.SetCommunicationsDevice);
    hkNextDevice().SetChord(FOptions.NextDeviceHotkeyKey);
    cbNextDeviceHotkey().SetChecked(FOptions.NextDeviceHotkey);
    UpdateWatch();
    if (!FOptions.NextDeviceHotkey)
        return;
    // A key stored on another keyboard layout may type a character on this one: refused (after
    // the first announcement, RefuseStoredKeyOfAnotherLayout).
    if (FOptions.NextDeviceHotkeyKey.TypesCharacter())
        return;
    // Another program may hold the key only while Windows starts: tried again before giving up.
    if (!FHotkey.Register(FOptions.NextDeviceHotkeyKey))
        HotkeyStartRetry();
}

void TMainForm::RefuseStoredKeyOfAnotherLayout() {
    // As a key another program holds is refused: one balloon, the box unchecked.
    if (FOptions.NextDeviceHotkey && !FHotkey.Registered() && FOptions.NextDeviceHotkeyKey.TypesCharacter())
        HotkeyRefused(FOptions.NextDeviceHotkeyKey, ERROR_HOTKEY_ALREADY_REGISTERED);
}

bool TMainForm::SaveOptionBox(TCheckBox& ABox, bool& AStored, const wchar_t* AValueName) {
    if (ABox.Checked() == AStored)
        return false; // put back, or shown as stored: nothing changed
    try {
        Options::SaveFlag(FSettings.OptionsKey, AValueName, ABox.Checked());
    } catch (...) {
        ReportHandlerException(std::current_exception());
        ABox.SetChecked(AStored);
        return false;
    }
    AStored = ABox.Checked();
    return true;
}

void TMainForm::RzCheckBox1Click() {
    if (SaveOptionBox(RzCheckBox1(), FOptions.RegisterForNotifications, Options::KRegisterForNotifications))
        UpdateWatch();
}

void TMainForm::RzCheckBox2Click() {
    if (!SaveOptionBox(RzCheckBox2(), FOptions.DisallowChangesByOthers, Options::KDisallowChangesByOthers))
        return;
    TDefaultKeeper& keeper = FDefault.Keeper();
    keeper.SetKeeping(FOptions.DisallowChangesByOthers);
    if (keeper.Keeping() && !keeper.HasKeptDevice()) {
        // Checked before any choice: the current default is the one kept.
        const TDefaultDevice::TLook look = FDefault.Look();
        if (!look.Id.empty()) {
            keeper.Keep(look.Id, look.Name);
            SaveKeptDevice();
        }
    }
    UpdateWatch();
}

void TMainForm::SaveKeptDevice() {
    // A failed save costs only the next start's memory of the device.
    try {
        Options::SaveKeptDevice(FSettings.OptionsKey, FDefault.Keeper().KeptId(),
                                FDefault.Keeper().KeptName());
    } catch (...) {
        ReportHandlerException(std::current_exception());
    }
}

void TMainForm::UpdateWatch() {
    FDefault.SetWatching(FOptions.RegisterForNotifications || FOptions.DisallowChangesByOthers, Handle());
}

void TMainForm::cbSetCommunicationsDeviceClick() {
    if (!SaveOptionBox(cbSetCommunicationsDevice(), FOptions.SetCommunicationsDevice,
                       Options::KSetCommunicationsDevice))
        return;
    FDefault.SetCommunications(FOptions.SetCommunicationsDevice);
    // A device kept from now on in every role a switch sets: the kept device takes the
    // communications role at once, or the next unrelated event would "switch back" to it.
    const TDefaultKeeper& keeper = FDefault.Keeper();
    if (FOptions.SetCommunicationsDevice && keeper.Keeping() && keeper.HasKeptDevice() &&
        FDefault.Listed(keeper.KeptId()))
        FDefault.Switch(keeper.KeptId().c_str(), {eCommunications});
}

// ---- the next device hotkey ---------------------------------------------------------------

void TMainForm::cbNextDeviceHotkeyClick() {
    if (!SaveOptionBox(cbNextDeviceHotkey(), FOptions.NextDeviceHotkey, Options::KNextDeviceHotkey))
        return;
    KillTimer(Handle(), KHotkeyRetryTimer);
    FReturnFailureTold = false; // the user's own try: a later failure is news again
    if (!FOptions.NextDeviceHotkey) {
        FHotkey.Unregister();
        return;
    }
    // The field's key may have been stored on another layout and refused at start for that.
    const TKeyChord chord = hkNextDevice().Chord();
    if (chord.TypesCharacter())
        HotkeyRefused(chord, ERROR_HOTKEY_ALREADY_REGISTERED);
    else if (!FHotkey.Register(chord))
        HotkeyRefused(chord, FHotkey.LastError());
}

void TMainForm::hkNextDeviceChange(const TKeyChord& AChord) {
    FReturnFailureTold = false;
    if (FOptions.NextDeviceHotkey && !FHotkey.Register(AChord)) {
        // The key registered before stays, and the field shows it again.
        hkNextDevice().SetChord(FOptions.NextDeviceHotkeyKey);
        ShowHotkeyRefusal(AChord, FHotkey.LastError());
        return;
    }
    try {
        Options::SaveHotkey(FSettings.OptionsKey, AChord);
    } catch (...) {
        ReportHandlerException(std::current_exception());
    }
    FOptions.NextDeviceHotkeyKey = AChord;
}

void TMainForm::ShowHotkeyRefusal(const TKeyChord& AChord, DWORD AError) {
    const std::wstring text =
        AError == ERROR_HOTKEY_ALREADY_REGISTERED || AError == 0
            ? AChord.Text() + L" is already used by another program. Choose another key."
            : L"Tonelatch could not register " + AChord.Text() + L" (error " + std::to_wstring(AError) + L").";
    RzTrayIcon.ShowBalloonHint(FSettings.Title, text, TBalloonIcon::biError, KBalloonSeconds);
}

void TMainForm::HotkeyRefused(const TKeyChord& AChord, DWORD AError) {
    ShowHotkeyRefusal(AChord, AError);
    cbNextDeviceHotkey().SetChecked(false); // saved by its handler
}

void TMainForm::HotkeyStartRetry() {
    const THotkeyStartRetries::TDelay delay = FHotkeyRetries.Refused();
    if (delay.count() > 0)
        SetTimer(Handle(), KHotkeyRetryTimer, static_cast<UINT>(delay.count()), nullptr);
    else
        HotkeyRefused(FOptions.NextDeviceHotkeyKey, FHotkey.LastError());
}

void TMainForm::HotkeyRetryDue() {
    KillTimer(Handle(), KHotkeyRetryTimer);
    if (FOptions.NextDeviceHotkey && !FHotkey.Register(FOptions.NextDeviceHotkeyKey))
        HotkeyStartRetry();
}

void TMainForm::NextDeviceHotkeyPressed() {
    // Never a second box over an open one, nor a switch under the open menu.
    if (!StartupFinished() || OpenMessageDialog() || RzTrayIcon.MenuOpen())
        return;
    const TDefaultDevice::TLook look = FDefault.Look();
    const int next = TNextDeviceHotkey::NextIndex(DeviceList(), look.Id);
    if (next < 0)
        return;
    // Kept alive through the switch, which refreshes the list.
    const auto holder = std::static_pointer_cast<TDeviceHolder>(DeviceList().Objects(next));
    SwitchDefaultDevice(*holder);
}

// ---- the system's own events --------------------------------------------------------------

void TMainForm::SystemReturned() {
    // Resume and unlock can come as several messages: answered once, as a burst is.
    FSystemReturned = true;
    SetTimer(Handle(), KSettleTimer, KSettlePauseMs, nullptr);
}

void TMainForm::AnswerSystemReturned() {
    FSystemReturned = false;
    // The system may have dropped the key while it slept. A failure here is not the user's
    // doing: the box stays checked, the failure is told once, and the next return tries again.
    if (!FOptions.NextDeviceHotkey)
        return;
    if (FHotkey.Renew(FOptions.NextDeviceHotkeyKey)) {
        FReturnFailureTold = false;
    } else if (!FReturnFailureTold) {
        FReturnFailureTold = true;
        ShowHotkeyRefusal(FOptions.NextDeviceHotkeyKey, FHotkey.LastError());
    }
}

void TMainForm::SessionRetryDue() {
    if (FSessions.PauseEnded() || !FSessions.TriesLeft())
        KillTimer(Handle(), KSessionRetryTimer);
}
