// The main window's "Recording devices": the submenu of the tray menu and the recording switch.
#include "app/MainForm.h"

#include "app/DefaultKeeper.h"

void TMainForm::RefillRecordingMenu() {
    while (popRecordingDevices.Count())
        popRecordingDevices.Delete(popRecordingDevices.Count() - 1);
    const std::wstring defaultId = FDefault.RefreshRecording();
    // The shown recording devices, under the names they go by.
    const TStringList& devices = FDefault.ShownRecordingList();
    for (int i = 0; i < devices.Count(); ++i) {
        const auto* holder = static_cast<const TDeviceHolder*>(devices.Objects(i).get());
        popRecordingDevices.Add(
            {.Caption = devices.Strings(i),
             .Tag = i + 1,
             .Checked = holder && holder->DeviceId() && TDefaultKeeper::SameId(holder->DeviceId(), defaultId),
             .OnClick = [this](TMenuItem& ASender) { RecordingMenuItemClick(ASender); }});
    }
    for (int i = 0; i < popAudioDevices.Count(); ++i)
        if (&popAudioDevices.Items(i) == FRecordingItem)
            popAudioDevices.SetEnabled(i, devices.Count() > 0);
}

void TMainForm::RecordingMenuItemClick(const TMenuItem& ASender) {
    // The entry's tag indexes the recording list refreshed when this menu opened.
    const auto holder = std::static_pointer_cast<TDeviceHolder>(
        FDefault.ShownRecordingList().Objects(static_cast<int>(ASender.Tag - 1)));
    SwitchRecordingDevice(*holder);
}

void TMainForm::SwitchRecordingDevice(const TDeviceHolder& AHolder) {
    static constexpr TSwitchReport KRecording{
        L"New default audio recording: ", L"Oh, no, switching your default audio recording device failed.",
        true};
    SwitchAndReport(AHolder, KRecording, nullptr);
}
