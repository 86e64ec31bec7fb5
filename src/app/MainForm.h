#pragma once

#include "app/AppSettings.h"
#include "app/Artwork.h"
#include "app/DefaultDevice.h"
#include "app/DeviceHotkeys.h"
#include "app/Options.h"
#include "app/SessionNotifications.h"
#include "audio/ComCreator.h"
#include "audio/DeviceHolder.h"
#include "base/StringList.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/HotkeyField.h"
#include "ui/Label.h"
#include "ui/LinkLabel.h"
#include "ui/PopupMenu.h"
#include "ui/RadioGroup.h"
#include "ui/TrayIcon.h"

#include <functional>
#include <memory>
#include <string>

class TAboutForm;
class TDevicesForm;

// The window's controls, top to bottom.
struct TMainFormControls {
    explicit TMainFormControls(TForm& AForm, const std::wstring& AMakerWebAddress);

    TRadioGroup gboxDevices;
    TGroupBox gboxSettings;
    TCheckBox cbStartWithWindows;
    TLabel RzLabel1;
    TCheckBox RzCheckBox1;
    TCheckBox RzCheckBox2;
    TCheckBox cbSetCommunicationsDevice;
    TCheckBox cbNextDeviceHotkey;
    THotkeyField hkNextDevice;
    TCheckBox cbNextRecordingHotkey;
    THotkeyField hkNextRecording;
    TDonateButton cxImage1;
    TButton btnAbout;
    TLinkLabel RzURLLabel1;
};

// The system's calls of the window that a test cannot provoke to fail; the system's by default.
struct TMainFormSystemCalls {
    THotkeyCalls Hotkeys = THotkeyCalls::System();
    TSessionCalls Sessions = TSessionCalls::System();
};

// The icon in the notification area and the menu it opens, made before the main window: the
// icon is put there as early as the program can, and the window is not needed before the message
// loop runs.
struct TMainFormIcon {
    TMainFormIcon();

    // The submenu of "Recording devices" (identifiers of its own: one menu loop answers for both).
    TPopupMenu popRecordingDevices{0x1000};
    TPopupMenu popAudioDevices;
    TTrayIcon RzTrayIcon;
};

// The program's main window: the device radio group and the settings, the notification-area
// icon with its device menu, and the commands. Hidden at start; its icon is the program's face.
//
// Creating the window puts the icon in the notification area (first, TMainFormIcon) and no more;
// the rest of start-up (the controls, the autostart box, the first device refresh, the caption
// and the placement) runs when the message loop first runs, so that the program answers the
// shell as soon as its icon is there. Whatever needs the rest before then (a click on the icon, a
// control asked for) completes it first.
class TMainForm : public TMainFormIcon, public TForm {
public:
    // ACreator makes every COM object the window needs (the system's by default).
    explicit TMainForm(const TAppSettings& ASettings, TComCreator ACreator = SystemComCreator(),
                       TMainFormSystemCalls ASystemCalls = {});
    ~TMainForm() override;

    // Runs the rest of start-up, once; later calls do nothing.
    void FinishStartup();
    bool StartupFinished() const noexcept { return FControls != nullptr; }
    // Raised once, at the end of FinishStartup.
    std::function<void()> OnStartupFinished;

    // The About window that actAbout shows; created after this window, which owns it from then
    // on (so it has no taskbar button of its own).
    void SetAboutForm(TAboutForm* AAboutForm) noexcept;
    // Or what creates it when actAbout first needs it: a window never asked for costs nothing.
    using TAboutFormMaker = std::function<TAboutForm&()>;
    void SetAboutFormMaker(TAboutFormMaker AMaker) { FMakeAboutForm = std::move(AMaker); }

    // ---- devices --------------------------------------------------------------------------
    const TStringList& DeviceList() const noexcept { return FDefault.DeviceList(); }
    void RefreshDeviceList();
    const std::wstring& DefaultDeviceName() const noexcept { return FDefaultDeviceName; }
    // Announces a changed name in a balloon and in the icon's hint.
    void SetDefaultDeviceName(const std::wstring& AName);
    const TEndpointEnumeration& Endpoints() const noexcept { return FDefault.Endpoints(); }

    // Makes the holder's endpoint the default playback device (console and multimedia, and
    // communications when asked for); failures are reported to the user. The device chosen
    // becomes the kept device.
    void SwitchDefaultDevice(const TDeviceHolder& AHolder);

    // ---- the options ------------------------------------------------------------------------
    // "Register for notifications" announces a change of the default when it happens, and
    // "Disallow changes by others" switches back to the kept device. While either is checked one
    // notification client is registered; the system's thread only posts messages, and the
    // window answers a burst of them once, when it has settled.
    const TOptions& Options() const noexcept { return FOptions; }
    const TDefaultKeeper& Keeper() const noexcept { return FDefault.Keeper(); }
    // The registration, while there is one.
    TEndpointWatch* EndpointWatch() noexcept { return FDefault.Watch(); }
    // "Also set the communications device" decides the roles a switch sets.
    const TSwitchRoles& SwitchRoles() const noexcept { return FDefault.Roles(); }
    // "Next device hotkey" (or the recording one): registered with the system while checked.
    const TNextDeviceHotkey&
    NextDeviceHotkey(TDeviceHotkeys::TWhich AKey = TDeviceHotkeys::hkPlayback) const noexcept {
        return FHotkeys[AKey].Registration;
    }
    // The registration for unlocking and reconnecting, tried again while Windows is starting.
    const TSessionNotifications& SessionNotifications() const noexcept { return FSessions; }

    bool IsVisible = false;

    // ---- handlers ------------------------------------------------------------------------
    void RzTrayIconLButtonDown();
    void RzTrayIconDblClick();
    // Another start of the program asked for the window (ShowWindowMessage): shown and in front.
    void ShowFromAnotherStart();
    void RzTrayIconMinimizeApp();
    void RzTrayIconRestoreApp();
    void popAudioDevicesPopup();
    void DeviceMenuItemClick(const TMenuItem& ASender);
    // An entry of "Recording devices": that endpoint becomes the recording flow's default.
    void RecordingMenuItemClick(const TMenuItem& ASender);
    // The recording switch: the same roles and the same unit as playback's; announced in a
    // balloon of its own, the hint staying about playback.
    void SwitchRecordingDevice(const TDeviceHolder& AHolder);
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
    void RzCheckBox1Click();
    void RzCheckBox2Click();
    void cbSetCommunicationsDeviceClick();
    // The box and the field of either key (cbNextDeviceHotkey and hkNextDevice for playback,
    // cbNextRecordingHotkey and hkNextRecording for recording).
    void cbNextDeviceHotkeyClick(TDeviceHotkeys::TKey& AKey);
    void hkNextDeviceChange(TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord);
    // WM_HOTKEY of a key: the next shown device of its flow becomes the default, as if chosen in
    // the menu; nothing while a box or the menu is open, or with fewer than two shown devices.
    void NextDeviceHotkeyPressed(TDeviceHotkeys::TWhich AKey);
    void cxImage1Click() { actDonateExecute(); }

    // ---- components ----------------------------------------------------------------------
    // The menu and the icon (TMainFormIcon) come before the window; the menu's fixed entries and
    // the device list follow with the rest of start-up (the hint and the balloon reach the icon
    // with the first refresh).
    // The controls, start-up finished first when needed.
    TRadioGroup& gboxDevices() { return Controls().gboxDevices; }
    TGroupBox& gboxSettings() { return Controls().gboxSettings; }
    TCheckBox& cbStartWithWindows() { return Controls().cbStartWithWindows; }
    TLabel& RzLabel1() { return Controls().RzLabel1; }
    TCheckBox& RzCheckBox1() { return Controls().RzCheckBox1; }
    TCheckBox& RzCheckBox2() { return Controls().RzCheckBox2; }
    TCheckBox& cbSetCommunicationsDevice() { return Controls().cbSetCommunicationsDevice; }
    TCheckBox& cbNextDeviceHotkey() { return Controls().cbNextDeviceHotkey; }
    THotkeyField& hkNextDevice() { return Controls().hkNextDevice; }
    TCheckBox& cbNextRecordingHotkey() { return Controls().cbNextRecordingHotkey; }
    THotkeyField& hkNextRecording() { return Controls().hkNextRecording; }
    TDonateButton& cxImage1() { return Controls().cxImage1; }
    TButton& btnAbout() { return Controls().btnAbout; }
    TLinkLabel& RzURLLabel1() { return Controls().RzURLLabel1; }
    const TRadioGroup& gboxDevices() const { return Controls().gboxDevices; }

protected:
    // Closing only hides the window.
    void CloseQuery(bool& ACanClose) override;
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    TMainFormControls& Controls();
    // Before start-up has finished there are none to read: a logic error.
    const TMainFormControls& Controls() const;
    void InitStartWithWindows();
    void InitOptions();
    // Saves a box's new state; one that cannot be saved is reported and the box put back.
    bool SaveOptionBox(TCheckBox& ABox, bool& AStored, const wchar_t* AValueName);
    void UpdateWatch();
    // A message of the notification client, on the window's thread: the burst it belongs to is
    // answered once it has settled (KSettleTimer).
    void NotificationArrived(bool ADefaultChanged);
    void BurstSettled();
    // A fresh look, then what it asks for: back to the kept device, or the default noted
    // (announced when AAnnounce). At start too, where the name is always announced.
    void Settle(bool ADefaultChanged, bool AAnnounce);
    void SaveKeptDevice();
    // The balloon of a key refused for the other key's chord, or by the system with AError
    // (ERROR_HOTKEY_ALREADY_REGISTERED: another program holds it); with HotkeyRefused the box is
    // unchecked too.
    void ShowHotkeyRefusal(const TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord, DWORD AError);
    void HotkeyRefused(TDeviceHotkeys::TKey& AKey, const TKeyChord& AChord, DWORD AError);
    void RefuseStoredKeyOfAnotherLayout();
    // The words of a switch's report, for each flow.
    struct TSwitchReport {
        const wchar_t* Announcement; // "New default audio playback: " and the name
        const wchar_t* Failure;
        bool AnnounceSuccess; // playback's is announced by the refresh that follows
    };
    // A switch the user asked for, of either flow, and its report: a box for a failed creation or
    // a refused role, then the failure balloon. When console and multimedia were set and only
    // communications was refused, the device is the default: AOnSwitched runs, and one balloon
    // says which role failed. True when the device is the default.
    bool SwitchAndReport(const TDeviceHolder& AHolder, const TSwitchReport& AReport,
                         const std::function<void()>& AOnSwitched);
    void SessionRetryDue();
    // The stored key was refused at start: tried again later (the key's RetryTimer), then given up.
    void HotkeyStartRetry(TDeviceHotkeys::TKey& AKey);
    void HotkeyRetryDue(TDeviceHotkeys::TKey& AKey);
    // Waking from sleep, unlocking or reconnecting: one fresh look when the messages have settled,
    // and the hotkey registered afresh.
    void SystemReturned();
    void AnswerSystemReturned();
    // The keeper's answers: each shows one balloon and never a box.
    // ADefaultName: the multimedia default's; ATakenBy: the device that took a role away.
    void SwitchBack(const std::wstring& ADefaultName, const std::wstring& ATakenBy);
    void StopKeeping(const std::wstring& ACurrentName);
    // The default's name and the icon's hint, without a balloon.
    void NoteDefaultQuietly(const std::wstring& AName);
    // The restore steps' refill of the device group, the focus kept where it was.
    void RefillDeviceGroup();
    void BuildFixedMenu();
    // "Recording devices" afresh at each opening of the menu: the active recording endpoints, the
    // default checked; unavailable when there is none.
    void RefillRecordingMenu();
    void MakeMenuPictures();
    void WireEvents();

    const TAppSettings& FSettings;
    TDefaultDevice FDefault;
    std::wstring FDefaultDeviceName;
    TAboutForm* FAboutForm = nullptr;
    TAboutFormMaker FMakeAboutForm;
    TIconHandle FSettingsPicture, FDevicesPicture, FDonatePicture, FAboutPicture;
    TMenuItem* FRecordingItem = nullptr; // fixed entries: they live as long as the menu
    TMenuItem *FSettingsItem = nullptr, *FDevicesItem = nullptr;
    TMenuItem* FDonateItem = nullptr;
    TMenuItem* FAboutItem = nullptr;
    TOptions FOptions;
    TDeviceHotkeys FHotkeys;
    TSessionNotifications FSessions;
    // What the notifications of the burst under way said, and whether the system came back.
    bool FBurstChangedDefault = false;
    bool FSystemReturned = false;
    bool FComInitialized = false;
    bool FStartupBegun = false;
    std::unique_ptr<TMainFormControls> FControls;
    std::unique_ptr<TDevicesForm> FDevicesForm; // "Devices...", made when first chosen
};
