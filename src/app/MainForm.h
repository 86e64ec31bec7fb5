#pragma once

#include "app/AppSettings.h"
#include "app/Artwork.h"
#include "audio/ComCreator.h"
#include "audio/DeviceHolder.h"
#include "audio/EndpointEnumeration.h"
#include "base/StringList.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/LinkLabel.h"
#include "ui/PopupMenu.h"
#include "ui/RadioGroup.h"
#include "ui/TrayIcon.h"

#include <string>

class TAboutForm;

// The program's main window: the device radio group and the settings, the notification-area
// icon with its device menu, and the commands. Hidden at start; its icon is the program's face.
class TMainForm : public TForm {
public:
    // ACreator makes every COM object the window needs (the system's by default).
    explicit TMainForm(const TAppSettings& ASettings, TComCreator ACreator = SystemComCreator());
    ~TMainForm() override;

    // The About window that actAbout shows; created after this window, which owns it from then
    // on (so it has no taskbar button of its own).
    void SetAboutForm(TAboutForm* AAboutForm) noexcept;

    // ---- devices --------------------------------------------------------------------------
    const TStringList& DeviceList() const noexcept { return FDeviceList; }
    void RefreshDeviceList();
    const std::wstring& DefaultDeviceName() const noexcept { return FDefaultDeviceName; }
    // Announces a changed name in a balloon and in the icon's hint.
    void SetDefaultDeviceName(const std::wstring& AName);
    const TEndpointEnumeration& Endpoints() const noexcept { return FEndpoints; }

    // Makes the holder's endpoint the default playback device; failures are reported to the user.
    void SwitchDefaultDevice(const TDeviceHolder& AHolder);

    bool IsVisible = false;

    // ---- handlers ------------------------------------------------------------------------
    void RzTrayIconLButtonDown();
    void RzTrayIconMinimizeApp();
    void RzTrayIconRestoreApp();
    void popAudioDevicesPopup();
    void DeviceMenuItemClick(const TMenuItem& ASender);
    void gboxDevicesChanging(int ANewIndex, bool& AAllowChange);
    // Sizes the device group (and the window) to show every device: the designed size for up to
    // six, taller for more, and more columns when the work area is not tall enough.
    void FitDeviceGroup();

    void actQuitExecute();
    void actAboutExecute();
    void actSettingsExecute();
    void actDonateExecute();
    void btnAboutClick() { actAboutExecute(); }
    void cbStartWithWindowsClick();
    void cxImage1Click() { actDonateExecute(); }

    // ---- components ----------------------------------------------------------------------
    // The icon comes first, so that it is in the notification area as soon as the window exists;
    // the controls, the menu's fixed entries and the device list follow (the hint and the balloon
    // reach the icon with the first refresh).
    TPopupMenu popAudioDevices;
    TTrayIcon RzTrayIcon;
    TRadioGroup gboxDevices;
    TGroupBox gboxSettings;
    TCheckBox cbStartWithWindows;
    TLabel RzLabel1;
    TCheckBox RzCheckBox1;
    TCheckBox RzCheckBox2;
    TDonateButton cxImage1;
    TButton btnAbout;
    TLinkLabel RzURLLabel1;

protected:
    // Closing only hides the window.
    void CloseQuery(bool& ACanClose) override;
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    void InitStartWithWindows();
    void BuildFixedMenu();
    void MakeMenuPictures();
    void WireEvents();

    const TAppSettings& FSettings;
    TStringList FDeviceList;
    TEndpointEnumeration FEndpoints;
    TComCreator FCreator;
    std::wstring FDefaultDeviceName;
    TAboutForm* FAboutForm = nullptr;
    TIconHandle FSettingsPicture, FDonatePicture, FAboutPicture;
    TMenuItem* FSettingsItem = nullptr; // fixed entries: they live as long as the menu
    TMenuItem* FDonateItem = nullptr;
    TMenuItem* FAboutItem = nullptr;
    bool FComInitialized = false;
};
