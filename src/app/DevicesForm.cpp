#include "app/DevicesForm.h"

#include "app/DeviceSettings.h"
#include "ui/ExceptionHook.h"
#include "ui/Style.h"

namespace {

// Rows at 96 DPI, inside a group: the caption's line, then a row per device.
constexpr int KFirstRow = 26, KRowHeight = 27, KGroupGap = 8, KMargin = 3;
constexpr int KShowLeft = 8, KShowWidth = 56, KNameLeft = 70, KNameWidth = 200, KAwayLeft = 278;
// Posted when a refill had to wait for a change's handler.
constexpr UINT KRefillMessage = WM_APP + 1;

} // namespace

TDevicesForm::TDevicesForm(TDefaultDevice& ADevices, std::wstring AOptionsKey,
                           std::function<void()> AOnChanged)
    : TForm(L"TonelatchDevicesForm", {KWidth, 100}), FDevices(ADevices), FOptionsKey(std::move(AOptionsKey)),
      FOnChanged(std::move(AOnChanged)) {
    SetCaption(L"Devices");
}

void TDevicesForm::Open() {
    FDevices.Refresh([](const std::wstring&) {});
    FDevices.RefreshRecording();
    Build();
    if (!IsWindowVisible(Handle())) {
        // Centred in the work area, where the tray's windows do not cover it.
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        SetLeft(area.left + (area.right - area.left - Width()) / 2);
        SetTop(area.top + (area.bottom - area.top - Height()) / 2);
    }
    Show();
    BringToFront();
    if (!FPlayback.Rows.empty())
        SetFocus(FPlayback.Rows.front()->Show->Handle());
    else if (!FRecording.Rows.empty())
        SetFocus(FRecording.Rows.front()->Show->Handle());
}

void TDevicesForm::Refill() {
    if (!IsWindowVisible(Handle()))
        return;
    if (FChanging) {
        FRefillDue = true;
        return;
    }
    // Where the focus was, by device and control.
    std::wstring focusedId;
    bool onName = false;
    const HWND focused = GetFocus();
    for (const TGroup* group : {&FPlayback, &FRecording})
        for (const auto& row : group->Rows)
            if (row->Show->Handle() == focused || row->Name->Handle() == focused) {
                focusedId = row->Device.Id;
                onName = row->Name->Handle() == focused;
            }
    FDevices.Refresh([](const std::wstring&) {});
    FDevices.RefreshRecording();
    Build();
    for (const TGroup* group : {&FPlayback, &FRecording})
        for (const auto& row : group->Rows)
            if (!focusedId.empty() && row->Device.Id == focusedId) {
                SetFocus(onName ? row->Name->Handle() : row->Show->Handle());
                if (onName) {
                    const auto end = static_cast<WPARAM>(row->Name->Text().size());
                    SendMessageW(row->Name->Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
                }
            }
}

void TDevicesForm::Build() {
    // Rows go before their groups; the focus before the windows that hold it.
    if (GetFocus() && IsChild(Handle(), GetFocus()))
        SetFocus(Handle());
    for (TGroup* group : {&FPlayback, &FRecording}) {
        // Their hints go with them: a later window may get one of their handles.
        for (const auto& row : group->Rows) {
            Hints().Set(row->Show->Handle(), L"");
            Hints().Set(row->Name->Handle(), L"");
            if (row->Away)
                Hints().Set(row->Away->Handle(), L"");
        }
        group->Rows.clear();
        group->Box.reset();
    }
    const auto known = [this](const std::wstring& AId) { return FDevices.Known(AId); };
    const TDeviceChoices& choices = FDevices.Choices();
    int top = KMargin;
    top = BuildGroup(FPlayback, L"Playback", choices.Rows(FDevices.DeviceList(), false, known), top);
    top = BuildGroup(FRecording, L"Recording", choices.Rows(FDevices.RecordingList(), true, known),
                     top + KGroupGap);
    SetClientSize96({KWidth, top + KMargin});
    RegisterHints();
}

int TDevicesForm::BuildGroup(TGroup& AGroup, const wchar_t* ACaption,
                             const std::vector<TDeviceChoices::TRow>& ARows, int ATop) {
    const int height = KFirstRow + static_cast<int>(ARows.size()) * KRowHeight + 4;
    AGroup.Box =
        std::make_unique<TGroupBox>(*this, RECT{KMargin, ATop, KWidth - KMargin, ATop + height}, ACaption);
    int top = KFirstRow;
    for (const TDeviceChoices::TRow& device : ARows) {
        auto row = std::make_unique<TRow>();
        row->Device = device;
        const std::wstring& system = device.SystemName;
        const std::wstring away = device.Connected ? L"" : L" (not connected)";
        row->Show = std::make_unique<TCheckBox>(
            *AGroup.Box, RECT{KShowLeft, top + 3, KShowLeft + KShowWidth, top + 18}, L"Show");
        row->Show->SetAccessibleName(L"Show " + system + away);
        row->Show->SetChecked(!device.Hidden); // before its handler is wired: nothing to store
        row->Show->SetHint(system);
        row->Name = std::make_unique<TEdit>(
            *AGroup.Box, RECT{KNameLeft, top, KNameLeft + KNameWidth, top + 21}, L"Name of " + system + away);
        row->Name->SetValue(device.Name);
        row->Name->SetCueText(system);
        row->Name->SetHint(system);
        row->Name->Accepts = [](const std::wstring& AText) {
            return DeviceSettings::Trimmed(AText).size() <= DeviceSettings::KMostNameLength;
        };
        row->Name->RefusedText =
            L"A name can have at most " + std::to_wstring(DeviceSettings::KMostNameLength) + L" characters.";
        if (!device.Connected) {
            row->Show->SetDimmed(true);
            row->Name->SetDimmed(true);
            row->Away = std::make_unique<TLabel>(*AGroup.Box, RECT{KAwayLeft, top + 4, KWidth - 12, top + 17},
                                                 L"(not connected)");
            row->Away->SetTextColor(TStyle::Active().Colors().TextDim);
            row->Away->SetEnabled(false);
            row->Away->SetHint(system);
        }
        TRow& wired = *row;
        wired.Show->OnClick = [this, &wired] { ShowClicked(wired); };
        wired.Name->OnChange = [this, &wired](const std::wstring& AText) { NameChanged(wired, AText); };
        AGroup.Rows.push_back(std::move(row));
        top += KRowHeight;
    }
    return ATop + height;
}

bool TDevicesForm::Store(const TDeviceSetting& ASetting) {
    try {
        DeviceSettings::Save(FOptionsKey, ASetting);
    } catch (...) {
        // The box runs the message loop: devices that come or go meanwhile must not take the row
        // whose handler is still running.
        FChanging = true;
        ReportHandlerException(std::current_exception());
        FChanging = false;
        if (FRefillDue) {
            FRefillDue = false;
            PostMessageW(Handle(), KRefillMessage, 0, 0);
        }
        return false;
    }
    FDevices.Choices().Apply(ASetting);
    if (FOnChanged)
        FOnChanged();
    return true;
}

void TDevicesForm::ShowClicked(TRow& ARow) {
    if (FPuttingBack)
        return;
    const bool shown = ARow.Show->Checked();
    const TDeviceSetting setting =
        FDevices.Choices().WithShown(ARow.Device.Id, ARow.Device.SystemName, shown);
    if (Store(setting)) {
        ARow.Device.Hidden = !shown;
        return;
    }
    FPuttingBack = true;
    ARow.Show->SetChecked(!ARow.Device.Hidden);
    FPuttingBack = false;
}

void TDevicesForm::NameChanged(TRow& ARow, const std::wstring& AText) {
    const TDeviceSetting setting = FDevices.Choices().WithName(ARow.Device.Id, ARow.Device.SystemName, AText);
    if (Store(setting)) {
        ARow.Device.Name = setting.Name;
        return;
    }
    // The field shows what is stored (its own text, untrimmed, when that is what it held).
    ARow.Name->SetValue(ARow.Device.Name);
}

LRESULT TDevicesForm::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == KRefillMessage) {
        Refill();
        return 0;
    }
    return TForm::HandleMessage(AMessage, AWParam, ALParam);
}
