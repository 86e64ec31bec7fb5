// The main window's options and the system's own events: the Settings group's boxes and the
// hotkey field, what they store and what they set going.
#include "app/MainForm.h"

#include "app/DeviceSettings.h"
#include "app/MainFormTiming.h"
#include "lib/Lib.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageDialog.h"

using namespace MainFormTiming;

namespace {

// One chord cannot serve both keys: the balloon that says which key has it.
std::wstring UsedByOtherKey(const TDeviceHotkeys::TKey& AOther, const TKeyChord& AChord) {
    return AChord.Text() + L" is already used by the " + AOther.Name() + L". Choose another key.";
}

} // namespace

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
    // What the Devices window stored; a device back under a new id takes its settings along,
    // stored quietly (a refresh opens no box).
    FDefault.Choices().Set(DeviceSettings::Load(FSettings.OptionsKey));
    FDefault.OnSettingsMoved = [this](const TDeviceChoices::TMove& AMove) {
        try {
            DeviceSettings::Move(FSettings.OptionsKey, AMove.OldId, AMove.Setting);
        } catch (...) {
        }
    };
    TDefaultKeeper& keeper = FDefault.Keeper();
    if (!FOptions.KeptDeviceId.empty())
        keeper.Keep(FOptions.KeptDeviceId, FOptions.KeptDeviceName);
    keeper.SetKeeping(FOptions.DisallowChangesByOthers);
    // The boxes show what is stored; their handlers see nothing to save.
    RzCheckBox1().SetChecked(FOptions.RegisterForNotifications);
    RzCheckBox2().SetChecked(FOptions.DisallowChangesByOthers);
    FDefault.SetCommunications(FOptions.SetCommunicationsDevice);
    cbSetCommunicationsDevice().SetChecked(FOptions.SetCommunicationsDevice);
    for (TDeviceHotkeys::TKey& key : FHotkeys) {
        key.Field->SetChord(*key.Chord);
        key.Box->SetChecked(*key.Enabled);
    }
    UpdateWatch();
    for (TDeviceHotkeys::TKey& key : FHotkeys) {
        // A key stored on another keyboard layout may type a character on this one: refused
        // (after the first announcement, RefuseStoredKeyOfAnotherLayout).
        if (!*key.Enabled || key.Chord->TypesCharacter())
            continue;
        // Both stored with one chord (a playback key chosen before the recording key came): the
        // recording key is refused after the first announcement, never retried.
        if (key.Which == TDeviceHotkeys::hkRecording && FHotkeys.HeldByOther(key, *key.Chord))
            continue;
        // Another program may hold the key only while Windows starts: tried again before giving up.
        if (!key.Registration.Register(*key.Chord))
            HotkeyStartRetry(key);
    }
}

void TMainForm::RefuseStoredKeyOfAnotherLayout() {
    // As a key another program holds is refused: one balloon, the box unchecked.
    for (TDeviceHotkeys::TKey& key : FHotkeys)
        if (*key.Enabled && !key.Registration.Registered() &&
            (key.Chord->TypesCharacter() ||
             (key.Which == TDeviceHotkeys::hkRecording && FHotkeys.HeldByOther(key, *key.Chord))))
            HotkeyRefused(key, *key.Chord, ERROR_HOTKEY_ALREADY_REGISTERED);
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

void TMainForm::cbNextDeviceHotkeyClick(TDeviceHotkeys::TKey& AKey) {
    if (!SaveOptionBox(*AKey.Box, *AKey.Enabled, AKey.EnabledValue()))
        return;
    KillTimer(Handle(), AKey.RetryTimer);
    AKey.ReturnFailureTold = false; // the user's own try: a later failure is news again
    if (!*AKey.Enabled) {
        AKey.Registration.Unregister();
        return;
    }
    // The field's key may have been stored on another layout, or with the other key's chord, and
    // refused at start for that.
    const TKeyChord chord = AKey.Field->Chord();
    if (chord.TypesCharacter() || FHotkeys.HeldByOther(AKey, chord))
        HotkeyRefused(AKey, chord, ERROR_HOTKEY_ALREADY_REGISTERED);
    else if (!AKey.Registration.Register(chord))
        HotkeyRefused(AKey, chord, AKey.Registration.LastError());
}

void TMainForm::hkNextDeviceChange(TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord) {
    AKey.ReturnFailureTold = false;
    // One chord cannot serve both keys: the field that would take the other's is refused.
    const TDeviceHotkeys::TKey& other = FHotkeys.Other(AKey);
    if (AChord == other.Field->Chord()) {
        AKey.Field->SetChord(*AKey.Chord);
        RzTrayIcon.ShowBalloonHint(FSettings.Title, UsedByOtherKey(other, AChord), TBalloonIcon::biError,
                                   KBalloonSeconds);
        return;
    }
    if (*AKey.Enabled && !AKey.Registration.Register(AChord)) {
        // The key registered before stays, and the field shows it again.
        AKey.Field->SetChord(*AKey.Chord);
        ShowHotkeyRefusal(AKey, AChord, AKey.Registration.LastError());
        return;
    }
    try {
        Options::SaveHotkey(FSettings.OptionsKey, AChord, AKey.ChordValue());
    } catch (...) {
        ReportHandlerException(std::current_exception());
    }
    *AKey.Chord = AChord;
}

void TMainForm::ShowHotkeyRefusal(const TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord, DWORD AError) {
    if (FHotkeys.HeldByOther(AKey, AChord)) {
        RzTrayIcon.ShowBalloonHint(FSettings.Title, UsedByOtherKey(FHotkeys.Other(AKey), AChord),
                                   TBalloonIcon::biError, KBalloonSeconds);
        return;
    }
    const std::wstring text =
        AError == ERROR_HOTKEY_ALREADY_REGISTERED || AError == 0
            ? AChord.Text() + L" is already used by another program. Choose another key."
            : L"Tonelatch could not register " + AChord.Text() + L" (error " + std::to_wstring(AError) + L").";
    RzTrayIcon.ShowBalloonHint(FSettings.Title, text, TBalloonIcon::biError, KBalloonSeconds);
}

void TMainForm::HotkeyRefused(TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord, DWORD AError) {
    ShowHotkeyRefusal(AKey, AChord, AError);
    AKey.Box->SetChecked(false); // saved by its handler
}

void TMainForm::HotkeyStartRetry(TDeviceHotkeys::TKey& AKey) {
    const THotkeyStartRetries::TDelay delay = AKey.Retries.Refused();
    if (delay.count() > 0)
        SetTimer(Handle(), AKey.RetryTimer, static_cast<UINT>(delay.count()), nullptr);
    else
        HotkeyRefused(AKey, *AKey.Chord, AKey.Registration.LastError());
}

void TMainForm::HotkeyRetryDue(TDeviceHotkeys::TKey& AKey) {
    KillTimer(Handle(), AKey.RetryTimer);
    if (*AKey.Enabled && !AKey.Registration.Register(*AKey.Chord))
        HotkeyStartRetry(AKey);
}

void TMainForm::NextDeviceHotkeyPressed(TDeviceHotkeys::TWhich AKey) {
    // Never a second box over an open one, nor a switch under the open menu.
    if (!StartupFinished() || OpenMessageDialog() || RzTrayIcon.MenuOpen())
        return;
    // The shown devices of the key's flow, in the menu's order; from a hidden default, the next
    // shown one.
    const bool recording = AKey == TDeviceHotkeys::hkRecording;
    const std::wstring defaultId = recording ? FDefault.RefreshRecording() : FDefault.Look().Id;
    const TStringList& devices = recording ? FDefault.RecordingList() : DeviceList();
    const int next = FDefault.Choices().NextShown(devices, defaultId);
    if (next < 0)
        return;
    // Kept alive through the switch, which refreshes the list.
    const auto holder = std::static_pointer_cast<TDeviceHolder>(devices.Objects(next));
    if (recording)
        SwitchRecordingDevice(*holder);
    else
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
    // The system may have dropped a key while it slept. A failure here is not the user's
    // doing: the box stays checked, the failure is told once, and the next return tries again.
    for (TDeviceHotkeys::TKey& key : FHotkeys) {
        if (!*key.Enabled)
            continue;
        if (key.Registration.Renew(*key.Chord)) {
            key.ReturnFailureTold = false;
        } else if (!key.ReturnFailureTold) {
            key.ReturnFailureTold = true;
            ShowHotkeyRefusal(key, *key.Chord, key.Registration.LastError());
        }
    }
}

void TMainForm::SessionRetryDue() {
    if (FSessions.PauseEnded() || !FSessions.TriesLeft())
        KillTimer(Handle(), KSessionRetryTimer);
}
