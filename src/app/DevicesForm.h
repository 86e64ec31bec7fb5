#pragma once

// The Devices window: a row per device, playback's and recording's, where the user leaves a
// device out ("Show") or gives it a name of their own. Changes are stored and take effect at once;
// there is nothing to confirm. The decisions are TDeviceChoices'; this window only shows them and
// hands on what the user does.
#include "app/DefaultDevice.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDevicesForm : public TForm {
public:
    // ADevices: the lists and the choices; AOptionsKey: where the choices are stored; AOnChanged:
    // runs after each change that was stored.
    TDevicesForm(TDefaultDevice& ADevices, std::wstring AOptionsKey, std::function<void()> AOnChanged);

    // Lists the devices afresh and shows the window in front.
    void Open();
    // While shown: lists the devices afresh where they are (devices came or went), the focus kept
    // on the same row's control.
    void Refill();

    // One device's row.
    struct TRow {
        TDeviceChoices::TRow Device;
        std::unique_ptr<TCheckBox> Show;
        std::unique_ptr<TEdit> Name;
        std::unique_ptr<TLabel> Away; // "(not connected)"
    };
    struct TGroup {
        std::unique_ptr<TGroupBox> Box;
        std::vector<std::unique_ptr<TRow>> Rows; // go before the box that holds them
    };
    const TGroup& Playback() const noexcept { return FPlayback; }
    const TGroup& Recording() const noexcept { return FRecording; }

    static constexpr int KWidth = 380;

private:
    void Build();
    int BuildGroup(TGroup& AGroup, const wchar_t* ACaption, const std::vector<TDeviceChoices::TRow>& ARows,
                   int ATop);
    void ShowClicked(TRow& ARow);
    void NameChanged(TRow& ARow, const std::wstring& AText);
    // Stores the setting; false (after one error box) when the store refuses.
    bool Store(const TDeviceSetting& ASetting);

    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

    TDefaultDevice& FDevices;
    std::wstring FOptionsKey;
    std::function<void()> FOnChanged;
    TGroup FPlayback, FRecording;
    bool FPuttingBack = false;
    // While a change is handled (its error box may run the message loop), the rows stay: a refill
    // asked for meanwhile waits until the handler is done.
    bool FChanging = false;
    bool FRefillDue = false;
};
