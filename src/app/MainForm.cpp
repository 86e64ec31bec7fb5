#include "app/MainForm.h"

#include "app/AboutForm.h"
#include "app/ComResult.h"
#include "app/DevicesForm.h"
#include "app/MainFormTiming.h"
#include "app/ResourceIds.h"
#include "app/SingleInstance.h"
#include "base/ScopeExit.h"
#include "base/StartupTrace.h"
#include "lib/Lib.h"
#include "ui/Dpi.h"
#include "ui/ExceptionHook.h"
#include "ui/Images.h"

#include <wtsapi32.h>

#include <stdexcept>

using namespace MainFormTiming;

namespace {

constexpr SIZE KClientSize{301, 464};
// The device group as designed, which shows up to six devices; it grows for more.
constexpr int KDeviceGroupHeight = 160, KDesignedRows = 6;
// Posted by the constructor: the message loop runs the rest of start-up.
constexpr UINT KFinishStartupMessage = WM_APP + 40;
// The Settings group as designed, and what lies below it. The hotkeys' rows are 21 apart; their
// fields start where the longer caption ends.
constexpr int KSettingsTop = 163, KSettingsHeight = 273, KAboutTop = 224, KLinkTop = 442;
constexpr int KHotkeyFieldLeft = 176, KHotkeyFieldRight = 275, KHotkeyFieldLeast = 90,
              KHotkeyFieldMostRight = 291;

const TFontSpec KItemFont{.Face = L"Tahoma", .Points = 10, .Quality = PROOF_QUALITY};
const TFontSpec KBoldFont{.Face = L"Tahoma", .Points = 8, .Bold = true};
const TFontSpec KLargeFont{.Face = L"Tahoma", .Points = 12};

} // namespace

namespace {

// The hotkey fields stand in one column right of both captions, whatever the font's width (a
// check box is as wide as its caption at the font of the moment).
void PlaceHotkeyFields(TMainFormControls& AControls) {
    int captionsEnd96 = 0;
    for (const TCheckBox* box : {&AControls.cbNextDeviceHotkey, &AControls.cbNextRecordingHotkey}) {
        RECT r{};
        GetWindowRect(box->Handle(), &r);
        captionsEnd96 =
            std::max<int>(captionsEnd96, box->Bounds96().left + MulDiv(r.right - r.left, KDesignDpi,
                                                                       static_cast<int>(box->CurrentDpi())));
    }
    const int fieldLeft = std::max(KHotkeyFieldLeft, captionsEnd96 + 4);
    const int fieldRight =
        std::min(std::max(KHotkeyFieldRight, fieldLeft + KHotkeyFieldLeast), KHotkeyFieldMostRight);
    for (THotkeyField* field : {&AControls.hkNextDevice, &AControls.hkNextRecording}) {
        RECT r = field->Bounds96();
        if (r.left == fieldLeft && r.right == fieldRight)
            continue;
        r.left = fieldLeft;
        r.right = fieldRight;
        field->SetBounds96(r);
    }
}

} // namespace

TMainFormControls::TMainFormControls(TForm& AForm, const std::wstring& AMakerWebAddress)
    : gboxDevices(AForm, {0, 0, 301, 160}, KItemFont),
      gboxSettings(AForm, {3, KSettingsTop, 3 + 295, KSettingsTop + KSettingsHeight}, L"Settings"),
      cbStartWithWindows(gboxSettings, {8, 44, 8 + 112, 44 + 15}, L"Start with Windows"),
      RzLabel1(gboxSettings, {8, 82, 8 + 174, 82 + 13}, L"Premium and coming functions", KBoldFont),
      RzCheckBox1(gboxSettings, {8, 101, 8 + 137, 101 + 15}, L"Register for notifications"),
      RzCheckBox2(gboxSettings, {8, 122, 8 + 149, 122 + 15}, L"Disallow changes by others"),
      cbSetCommunicationsDevice(gboxSettings, {8, 143, 8 + 200, 143 + 15},
                                L"Also set the communications device"),
      cbNextDeviceHotkey(gboxSettings, {8, 164, 8 + 113, 164 + 15}, L"Next device hotkey"),
      hkNextDevice(gboxSettings, {KHotkeyFieldLeft, 162, KHotkeyFieldRight, 162 + 19}, L"Next device hotkey"),
      cbNextRecordingHotkey(gboxSettings, {8, 185, 8 + 160, 185 + 15}, L"Next recording device hotkey"),
      hkNextRecording(gboxSettings, {KHotkeyFieldLeft, 183, KHotkeyFieldRight, 183 + 19},
                      L"Next recording device hotkey"),
      cxImage1(gboxSettings, {7, KAboutTop + 7}), // centred on the About button's line
      btnAbout(gboxSettings, {178, KAboutTop, 178 + 97, KAboutTop + 41}, L"About", KLargeFont),
      RzURLLabel1(AForm, {3, KLinkTop, 3 + 295, KLinkTop + 19}, AMakerWebAddress, KLargeFont) {
    cbStartWithWindows.SetHint(
        L"When checked, the Tonelatch will start automatically when Windows is started.");
    RzLabel1.SetHint(
        L"I will continue to develop this application with new features, and if you donate a buck or "
        L"two development will be faster. The more donations more features are likely to be "
        L"included in the 'free' version.");
    RzCheckBox1.SetHint(L"When checked, the application will listen for if default audio playback device is "
                        L"changed and notify you if that happens");
    RzCheckBox2.SetHint(L"When checked, the application will monitor if the default audio playback device is "
                        L"changed and if it is, revert back to the last one you selected in Tonelatch.");
    cbSetCommunicationsDevice.SetHint(L"When checked, a device chosen in Tonelatch also becomes the default "
                                      L"communications device, which call and chat programs use.");
    cbNextDeviceHotkey.SetHint(
        L"When checked, pressing the hotkey anywhere in Windows makes the next playback "
        L"device the default.");
    cbNextRecordingHotkey.SetHint(
        L"When checked, pressing the hotkey anywhere in Windows makes the next recording "
        L"device the default.");
    cxImage1.SetHint(L"Donate a buck or two...");
    PlaceHotkeyFields(*this);
}

TMainFormIcon::TMainFormIcon() : RzTrayIcon(IDI_SPEAKER, nullptr, popAudioDevices) {}

TMainForm::TMainForm(const TAppSettings& ASettings, TComCreator ACreator, TMainFormSystemCalls ASystemCalls)
    : TForm(L"TonelatchMainForm", KClientSize), FSettings(ASettings), FDefault(std::move(ACreator)),
      FHotkeys(Handle(), ASystemCalls.Hotkeys, THotkeyStartRetries::TDelay{ASettings.HotkeyFirstRetryMs},
               THotkeyStartRetries::TDelay{ASettings.HotkeySecondRetryMs},
               {KHotkeyRetryTimer, KRecordingHotkeyRetryTimer}),
      FSessions(Handle(), std::move(ASystemCalls.Sessions)) {
    FHotkeys[TDeviceHotkeys::hkPlayback].Enabled = &FOptions.NextDeviceHotkey;
    FHotkeys[TDeviceHotkeys::hkPlayback].Chord = &FOptions.NextDeviceHotkeyKey;
    FHotkeys[TDeviceHotkeys::hkRecording].Enabled = &FOptions.NextRecordingHotkey;
    FHotkeys[TDeviceHotkeys::hkRecording].Chord = &FOptions.NextRecordingHotkeyKey;
    RzTrayIcon.SetMainWindow(Handle());
    // The icon answers from the start; its handlers finish start-up first when they come early.
    popAudioDevices.OnPopup = [this] { popAudioDevicesPopup(); };
    RzTrayIcon.OnLButtonDown = [this] { RzTrayIconLButtonDown(); };
    RzTrayIcon.OnDblClick = [this] { RzTrayIconDblClick(); };
    RzTrayIcon.OnMinimizeApp = [this] { RzTrayIconMinimizeApp(); };
    RzTrayIcon.OnRestoreApp = [this] { RzTrayIconRestoreApp(); };
    PostMessageW(Handle(), KFinishStartupMessage, 0, 0);
}

void TMainForm::FinishStartup() {
    if (FStartupBegun)
        return;
    FStartupBegun = true;
    // A nested, counted initialisation of the thread's apartment, balanced when the window goes:
    // the first look at devices needs it, and the program enters it no earlier.
    FComInitialized = SUCCEEDED(CoInitialize(nullptr));
    FControls = std::make_unique<TMainFormControls>(*this, FSettings.MakerWebAddress);
    RegisterHints();
    MakeMenuPictures();
    BuildFixedMenu();
    WireEvents();

    StartupTrace("main window's controls and menu");
    // What the window does when it is created, in this order.
    InitStartWithWindows();
    StartupTrace("autostart entry read");
    InitOptions();
    // The system often moves the default at start: the kept device is put back before the
    // first announcement, which then names both.
    if (FDefault.Keeper().Keeping())
        Settle(false, true);
    else
        RefreshDeviceList();
    StartupTrace("devices listed");
    RefuseStoredKeyOfAnotherLayout();
    SetCaption(FSettings.Title);
    PlaceAtWorkAreaCorner();
    // Unlocking and reconnecting the session are news of the devices, as waking from sleep is.
    // At logon the service may not be up yet: tried again for a while.
    if (!FSessions.TryRegister())
        SetTimer(Handle(), KSessionRetryTimer, FSettings.SessionRetryMs, nullptr);
    if (OnStartupFinished)
        OnStartupFinished();
}

TMainFormControls& TMainForm::Controls() {
    FinishStartup();
    return *FControls;
}

const TMainFormControls& TMainForm::Controls() const {
    if (!FControls)
        throw std::logic_error("The main window's controls are made when its start-up finishes");
    return *FControls;
}

TMainForm::~TMainForm() {
    // The icon outlives the window, and while the shell removes it the thread still answers what
    // is sent to the icon (a click just after Quit): nothing may reach this window any more.
    for (std::function<void()>* handler : {&RzTrayIcon.OnLButtonDown, &RzTrayIcon.OnDblClick,
                                            &RzTrayIcon.OnRestoreApp, &RzTrayIcon.OnMinimizeApp,
                                            &popAudioDevices.OnPopup, &popRecordingDevices.OnPopup})
        *handler = nullptr;
    RzTrayIcon.SetMainWindow(nullptr);
    // The client goes before the apartment does.
    KillTimer(Handle(), KSettleTimer);
    for (const TDeviceHotkeys::TKey& key : FHotkeys)
        KillTimer(Handle(), key.RetryTimer);
    KillTimer(Handle(), KSessionRetryTimer);
    FDefault.SetWatching(false, Handle());
    if (FComInitialized)
        CoUninitialize();
}

void TMainForm::NotificationArrived(bool ADefaultChanged) {
    TEndpointWatch* watch = FDefault.Watch();
    if (!watch)
        return; // a message that was on its way when the client went
    if (ADefaultChanged)
        watch->Client().DefaultChangedTaken();
    else
        watch->Client().DevicesChangedTaken();
    FBurstChangedDefault = FBurstChangedDefault || ADefaultChanged;
    // Each notification of a burst puts the answer off until the burst is over.
    SetTimer(Handle(), KSettleTimer, KSettlePauseMs, nullptr);
}

void TMainForm::BurstSettled() {
    KillTimer(Handle(), KSettleTimer);
    const bool changedDefault = FBurstChangedDefault, systemReturned = FSystemReturned;
    FBurstChangedDefault = false;
    if (!StartupFinished())
        return; // the first refresh is still to come
    if (systemReturned) {
        // Back from sleep or a locked session: the default is announced whatever moved it.
        AnswerSystemReturned();
        Settle(false, true);
    } else if (FDefault.Watch()) {
        Settle(changedDefault, FOptions.RegisterForNotifications);
    } else {
        return; // nobody listens any more
    }
    if (IsWindowVisible(Handle()))
        RefillDeviceGroup();
    // Devices may have come or gone: the Devices window, when shown, lists them as they are now.
    if (FDevicesForm)
        FDevicesForm->Refill();
}

void TMainForm::Settle(bool ADefaultChanged, bool AAnnounce) {
    const TDefaultDevice::TDecision decision =
        FDefault.Settle(ADefaultChanged, TDefaultKeeper::TClock::now());
    if (decision.KeptDeviceMoved && FOptions.DisallowChangesByOthers)
        SaveKeptDevice();
    switch (decision.Verdict) {
    case TDefaultDevice::TVerdict::SwitchBack: SwitchBack(decision.Look.Name, decision.TakenBy); break;
    case TDefaultDevice::TVerdict::StopKeeping: StopKeeping(decision.Look.Name); break;
    case TDefaultDevice::TVerdict::Note:
        // A default moved while the kept device is away is no news unless the user asked for news.
        if (AAnnounce)
            SetDefaultDeviceName(decision.Look.Name);
        else
            NoteDefaultQuietly(decision.Look.Name);
        break;
    }
}

void TMainForm::NoteDefaultQuietly(const std::wstring& AName) {
    FDefaultDeviceName = AName;
    RzTrayIcon.SetHint(L"Current Audio: " + AName);
}

void TMainForm::SwitchBack(const std::wstring& ADefaultName, const std::wstring& ATakenBy) {
    // The same calls as a user's switch; a failure is told in a balloon, never in a box, and not
    // tried again until the next change.
    // Console and multimedia set is the device back, as for a user's switch.
    const TDefaultKeeper& keeper = FDefault.Keeper();
    const TDefaultDevice::TSwitchResult result = FDefault.Switch(keeper.KeptId().c_str());
    if (!result.Succeeded() && !result.OnlyCommunicationsFailed()) {
        NoteDefaultQuietly(ADefaultName);
        RzTrayIcon.ShowBalloonHint(FSettings.Title,
                                   L"Oh, no, switching your default audio playback device failed.",
                                   TBalloonIcon::biError, KBalloonSeconds);
        return;
    }
    const std::wstring keptName = FDefault.DisplayName(keeper.KeptId(), keeper.KeptName());
    NoteDefaultQuietly(keptName);
    RzTrayIcon.ShowBalloonHint(
        FSettings.Title, L"Switched back to " + keptName + L": " + ATakenBy + L" had been made the default.",
        TBalloonIcon::biInfo, KBalloonSeconds);
}

void TMainForm::StopKeeping(const std::wstring& ACurrentName) {
    // Saved quietly: a background event opens no box.
    FOptions.DisallowChangesByOthers = false;
    try {
        Options::SaveFlag(FSettings.OptionsKey, Options::KDisallowChangesByOthers, false);
    } catch (...) {
    }
    RzCheckBox2().SetChecked(false);
    UpdateWatch();
    NoteDefaultQuietly(ACurrentName);
    RzTrayIcon.ShowBalloonHint(
        FSettings.Title,
        L"Another program keeps changing the default playback device, so Tonelatch "
        L"has stopped keeping " +
            FDefault.DisplayName(FDefault.Keeper().KeptId(), FDefault.Keeper().KeptName()) + L".",
        TBalloonIcon::biWarning, KBalloonSeconds);
}

void TMainForm::SetAboutForm(TAboutForm* AAboutForm) noexcept {
    if (FAboutForm)
        FAboutForm->SetOwner(nullptr);
    FAboutForm = AAboutForm;
    if (FAboutForm)
        FAboutForm->SetOwner(Handle());
}

void TMainForm::MakeMenuPictures() {
    const int size = SystemMetricForDpi(SM_CXSMICON, DpiOf(Handle()));
    FSettingsPicture = LoadIconResource(IDI_GEARS, size, size);
    FDevicesPicture = LoadIconResource(IDI_DEVICES, size, size);
    FDonatePicture = LoadIconResource(IDI_DOLLAR, size, size);
    FAboutPicture = LoadIconResource(IDI_INFORMATION_SIGN, size, size);
}

void TMainForm::BuildFixedMenu() {
    auto action = [](void (TMainForm::*AHandler)(), TMainForm* AForm) {
        return [AHandler, AForm](TMenuItem&) { (AForm->*AHandler)(); };
    };
    // The device entries go in before it at each opening.
    FRecordingItem = &popAudioDevices.Add({.Caption = L"Recording devices", .SubMenu = &popRecordingDevices});
    popAudioDevices.Add({.IsSeparator = true});
    FSettingsItem = &popAudioDevices.Add({.Caption = L"Settings",
                                          .Picture = FSettingsPicture.get(),
                                          .OnClick = action(&TMainForm::actSettingsExecute, this)});
    FDevicesItem = &popAudioDevices.Add(
        {.Caption = L"Devices...", .Picture = FDevicesPicture.get(), .OnClick = [this](TMenuItem&) {
             if (!FDevicesForm) {
                 // A change made there: the hint follows quietly, the shown window's list at once.
                 FDevicesForm = std::make_unique<TDevicesForm>(FDefault, FSettings.OptionsKey, [this] {
                     const TDefaultDevice::TLook look = FDefault.Look();
                     if (!look.Id.empty())
                         NoteDefaultQuietly(look.Name);
                     if (IsWindowVisible(Handle()))
                         RefillDeviceGroup();
                 });
                 FDevicesForm->SetOwner(Handle());
             }
             FDevicesForm->Open();
         }});
    popAudioDevices.Add({.IsSeparator = true});
    FDonateItem = &popAudioDevices.Add({.Caption = L"Donate",
                                        .Picture = FDonatePicture.get(),
                                        .OnClick = action(&TMainForm::actDonateExecute, this)});
    FAboutItem = &popAudioDevices.Add({.Caption = L"About",
                                       .Picture = FAboutPicture.get(),
                                       .OnClick = action(&TMainForm::actAboutExecute, this)});
    popAudioDevices.Add({.IsSeparator = true});
    popAudioDevices.Add({.Caption = L"Quit", .OnClick = action(&TMainForm::actQuitExecute, this)});
}

void TMainForm::WireEvents() {
    gboxDevices().OnChanging = [this](int ANewIndex, bool& AAllow) {
        gboxDevicesChanging(ANewIndex, AAllow);
    };
    cbStartWithWindows().OnClick = [this] { cbStartWithWindowsClick(); };
    RzCheckBox1().OnClick = [this] { RzCheckBox1Click(); };
    RzCheckBox2().OnClick = [this] { RzCheckBox2Click(); };
    cbSetCommunicationsDevice().OnClick = [this] { cbSetCommunicationsDeviceClick(); };
    // Each key the same way, with its own box, field and action.
    FHotkeys[TDeviceHotkeys::hkPlayback].Box = &cbNextDeviceHotkey();
    FHotkeys[TDeviceHotkeys::hkPlayback].Field = &hkNextDevice();
    FHotkeys[TDeviceHotkeys::hkRecording].Box = &cbNextRecordingHotkey();
    FHotkeys[TDeviceHotkeys::hkRecording].Field = &hkNextRecording();
    for (TDeviceHotkeys::TKey& key : FHotkeys) {
        key.Box->OnClick = [this, &key] { cbNextDeviceHotkeyClick(key); };
        key.Field->OnChange = [this, &key](const TKeyChord& AChord) { hkNextDeviceChange(key, AChord); };
        key.OnPressed = [this, &key] { NextDeviceHotkeyPressed(key.Which); };
    }
    cxImage1().OnClick = [this] { cxImage1Click(); };
    btnAbout().OnClick = [this] { btnAboutClick(); };
    RzURLLabel1().OnClick = [this] {
        TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.MakerWebAddress, L"", L"", L"open");
    };
}

// ---- devices ------------------------------------------------------------------------------

void TMainForm::RefreshDeviceList() {
    FDefault.Refresh([this](const std::wstring& AName) { SetDefaultDeviceName(AName); });
}

void TMainForm::SetDefaultDeviceName(const std::wstring& AName) {
    if (AName == FDefaultDeviceName)
        return;
    const std::wstring announcement =
        (FDefaultDeviceName.empty() ? L"Default audio playback: " : L"New default audio playback: ") + AName;
    RzTrayIcon.ShowBalloonHint(FSettings.Title, announcement, TBalloonIcon::biInfo, KBalloonSeconds);
    FDefaultDeviceName = AName;
    RzTrayIcon.SetHint(L"Current Audio: " + AName);
}

void TMainForm::SwitchDefaultDevice(const TDeviceHolder& AHolder) {
    static constexpr TSwitchReport KPlayback{L"New default audio playback: ",
                                             L"Oh, no, switching your default audio playback device failed.",
                                             false};
    SwitchAndReport(AHolder, KPlayback, [&] {
        // The user's choice is the device kept from now on.
        FDefault.Keeper().Keep(AHolder.DeviceId(), AHolder.FriendlyName());
        if (FOptions.DisallowChangesByOthers)
            SaveKeptDevice();
        RzTrayIconRestoreApp();
    });
}

bool TMainForm::SwitchAndReport(const TDeviceHolder& AHolder, const TSwitchReport& AReport,
                                const std::function<void()>& AOnSwitched) {
    const TDefaultDevice::TSwitchResult result = FDefault.Switch(AHolder.DeviceId());
    const std::wstring name = FDefault.DisplayName(AHolder.DeviceId(), AHolder.FriendlyName());
    if (!CheckComResult(result.Created))
        return false;
    const bool partly = result.OnlyCommunicationsFailed();
    if (!partly && !CheckComResult(result.Switched)) {
        RzTrayIcon.ShowBalloonHint(FSettings.Title, AReport.Failure, TBalloonIcon::biError, KBalloonSeconds);
        return false;
    }
    if (partly && !AReport.AnnounceSuccess)
        NoteDefaultQuietly(name); // told below, with what failed
    if (AOnSwitched)
        AOnSwitched();
    if (partly)
        RzTrayIcon.ShowBalloonHint(FSettings.Title,
                                   AReport.Announcement + name +
                                       L", but the communications device could not be set.",
                                   TBalloonIcon::biWarning, KBalloonSeconds);
    else if (AReport.AnnounceSuccess)
        RzTrayIcon.ShowBalloonHint(FSettings.Title, AReport.Announcement + name,
                                   TBalloonIcon::biInfo, KBalloonSeconds);
    return true;
}

// ---- tray icon and menu -------------------------------------------------------------------

void TMainForm::RzTrayIconLButtonDown() {
    FinishStartup();
    // By the window's real state: whatever came before, a click shows a hidden window and hides
    // a shown one.
    if (!IsWindowVisible(Handle()))
        RzTrayIcon.RestoreApp();
    else
        RzTrayIcon.MinimizeApp();
}

void TMainForm::RzTrayIconDblClick() {
    // The first click toggled; a double click always ends with the window shown.
    FinishStartup();
    if (!IsWindowVisible(Handle()))
        RzTrayIcon.RestoreApp();
}

void TMainForm::ShowFromAnotherStart() {
    FinishStartup();
    if (!IsWindowVisible(Handle()))
        RzTrayIcon.RestoreApp();
    else
        BringToFront();
}

void TMainForm::RzTrayIconMinimizeApp() {
    IsVisible = false;
}

void TMainForm::RzTrayIconRestoreApp() {
    // The restore steps also run after a switch with the window hidden: the flag follows the
    // window, never the steps.
    RefillDeviceGroup();
    IsVisible = IsWindowVisible(Handle()) != FALSE;
}

void TMainForm::RefillDeviceGroup() {
    // Disabling the group takes the focus from a device's button: noted here, given back below.
    const HWND focused = GetFocus();
    const bool onDevices = !focused || gboxDevices().Holds(focused);
    {
        gboxDevices().SetEnabled(false);
        // The group is enabled again however the refill ends: while disabled it starts no switch.
        const TScopeExit enableAgain([this] { gboxDevices().SetEnabled(true); });
        RefreshDeviceList();
        gboxDevices().SetItems(FDefault.ShownList());
        FitDeviceGroup();
        RegisterHints(); // the device buttons whose names are cut carry them in their hints
        // A hidden default has no button: none is selected then.
        const TStringList& items = gboxDevices().Items();
        for (int i = 0; i < items.Count() && !FDefault.Choices().Hidden(FDefault.DefaultId()); ++i)
            if (CompareStringOrdinal(items.Strings(i).c_str(), -1, FDefaultDeviceName.c_str(), -1, TRUE) ==
                CSTR_EQUAL) {
                gboxDevices().SetItemIndex(i);
                break;
            }
    }
    if (!IsWindowVisible(Handle()))
        return;
    if (!onDevices && IsWindow(focused) && IsWindowEnabled(focused))
        SetFocus(focused);
    else
        gboxDevices().FocusSelectedItem();
}

void TMainForm::FitDeviceGroup() {
    // Rows as tall as the work area allows (never fewer than the design's six), then more
    // columns, each as wide as the window was designed.
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const UINT dpi = DpiOf(Handle());
    const int frame96 = MulDiv(Height(), 96, static_cast<int>(dpi)) - ClientSize96().cy;
    const int workHeight96 = MulDiv(workArea.bottom - workArea.top - 5, 96, static_cast<int>(dpi));
    const int maxGroup96 = workHeight96 - frame96 - (KClientSize.cy - KDeviceGroupHeight);
    int rowsThatFit = KDesignedRows;
    while (TRadioGroup::HeightForRows(rowsThatFit + 1) <= maxGroup96)
        ++rowsThatFit;
    const int count = gboxDevices().Items().Count();
    const int columns = std::max(1, (count + rowsThatFit - 1) / rowsThatFit);
    const int rows = (count + columns - 1) / columns;
    const int groupHeight = std::max(KDeviceGroupHeight, TRadioGroup::HeightForRows(rows));
    const int width = KClientSize.cx * columns, grown = groupHeight - KDeviceGroupHeight;

    gboxDevices().SetBounds96({0, 0, width, groupHeight});
    gboxDevices().SetColumns(columns);
    gboxSettings().SetBounds96({3, KSettingsTop + grown, width - 3, KSettingsTop + grown + KSettingsHeight});
    PlaceHotkeyFields(Controls());
    // The About button keeps its place at the group's right edge, however wide the window.
    const int settingsWidth = width - 6;
    btnAbout().SetBounds96({settingsWidth - 117, KAboutTop, settingsWidth - 20, KAboutTop + 41});
    RzURLLabel1().SetBounds96({3, KLinkTop + grown, width - 3, KLinkTop + grown + 19});
    const SIZE before = ClientSize96();
    SetClientSize96({width, KClientSize.cy + grown});
    if (before.cx != ClientSize96().cx || before.cy != ClientSize96().cy)
        PlaceAtWorkAreaCorner();
}

void TMainForm::popAudioDevicesPopup() {
    FinishStartup();
    RefreshDeviceList();
    for (int i = 0; i < popAudioDevices.Count();) {
        if (popAudioDevices.Items(i).Tag != 0)
            popAudioDevices.Delete(i);
        else
            ++i;
    }
    // The shown devices under the names they go by. An entry is checked by the default's name, as
    // ever; a hidden default leaves every entry unchecked.
    std::wstring defaultName;
    const auto& defaultDevice = Endpoints().DefaultDevice();
    const std::wstring defaultId = FDefault.DefaultId();
    const bool known = defaultDevice && !FDefault.Choices().Hidden(defaultId) &&
                       ReadFriendlyName(defaultDevice.Get(), defaultName);
    defaultName = FDefault.DisplayName(defaultId, defaultName);
    const TStringList& devices = FDefault.ShownList();
    for (int i = 0; i < devices.Count(); ++i)
        popAudioDevices.Insert(i, {.Caption = devices.Strings(i),
                                   .Tag = i + 1,
                                   .Checked = known && devices.Strings(i) == defaultName,
                                   .OnClick = [this](TMenuItem& ASender) { DeviceMenuItemClick(ASender); }});
    if (devices.Count() == 0 && DeviceList().Count() > 0)
        popAudioDevices.Insert(0, {.Caption = L"No device shown", .Tag = -1, .Enabled = false});
    RefillRecordingMenu();
}

void TMainForm::DeviceMenuItemClick(const TMenuItem& ASender) {
    // The entry's tag indexes the shown devices listed when this menu opened.
    const auto holder = std::static_pointer_cast<TDeviceHolder>(
        FDefault.ShownList().Objects(static_cast<int>(ASender.Tag - 1)));
    SwitchDefaultDevice(*holder);
}

void TMainForm::gboxDevicesChanging(int ANewIndex, bool& AAllowChange) {
    AAllowChange = true;
    if (!gboxDevices().Enabled())
        return;
    // Keep the holder alive through the switch, which refills the group.
    const auto holder = std::static_pointer_cast<TDeviceHolder>(gboxDevices().Items().Objects(ANewIndex));
    SwitchDefaultDevice(*holder);
}

// ---- window -------------------------------------------------------------------------------

void TMainForm::CloseQuery(bool& ACanClose) {
    RzTrayIcon.MinimizeApp();
    ACanClose = false;
}

LRESULT TMainForm::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == KFinishStartupMessage) {
        FinishStartup();
        return 0;
    }
    // A message that could not be registered is 0, WM_NULL, which the system and other programs
    // send to see whether a window answers: never taken for either request.
    if (AMessage != WM_NULL && AMessage == ShowWindowMessage()) {
        ShowFromAnotherStart();
        return 0;
    }
    if (AMessage != WM_NULL && AMessage == QuitMessage()) {
        // The installer asks before it replaces the program; nobody is there to answer a question.
        // Settings are saved as they change, so leaving the loop keeps them as Quit does.
        PostQuitMessage(0);
        return 0;
    }
    if (AMessage == WM_TIMER && AWParam == KSettleTimer) {
        BurstSettled();
        return 0;
    }
    if (AMessage == WM_TIMER && FHotkeys.OfTimer(AWParam)) {
        HotkeyRetryDue(*FHotkeys.OfTimer(AWParam));
        return 0;
    }
    if (AMessage == WM_TIMER && AWParam == KSessionRetryTimer) {
        SessionRetryDue();
        return 0;
    }
    if (AMessage == WM_HOTKEY) {
        if (TDeviceHotkeys::TKey* key = FHotkeys.OfHotkey(AWParam); key && key->OnPressed)
            key->OnPressed();
        return 0;
    }
    if ((AMessage == WM_POWERBROADCAST &&
         (AWParam == PBT_APMRESUMEAUTOMATIC || AWParam == PBT_APMRESUMESUSPEND)) ||
        (AMessage == WM_WTSSESSION_CHANGE &&
         (AWParam == WTS_SESSION_UNLOCK || AWParam == WTS_REMOTE_CONNECT ||
          AWParam == WTS_CONSOLE_CONNECT))) {
        SystemReturned();
        return AMessage == WM_POWERBROADCAST ? TRUE : 0;
    }
    if (AMessage == KDefaultDeviceChangedMessage || AMessage == KDevicesChangedMessage) {
        NotificationArrived(AMessage == KDefaultDeviceChangedMessage);
        return 0;
    }
    if ((AMessage == WM_MEASUREITEM || AMessage == WM_DRAWITEM) &&
        RzTrayIcon.HandleMenuMessage(AMessage, ALParam))
        return TRUE;
    if (AMessage == WM_MENUSELECT)
        if (TPopupMenu* menu = popAudioDevices.MenuOf(reinterpret_cast<HMENU>(ALParam)))
            menu->NoteHighlighted(LOWORD(AWParam), HIWORD(AWParam));
    if (AMessage == WM_MENUCHAR)
        if (TPopupMenu* menu = popAudioDevices.MenuOf(reinterpret_cast<HMENU>(ALParam)))
            return menu->MenuChar(static_cast<wchar_t>(LOWORD(AWParam)));
    if (AMessage == WM_ENTERIDLE && AWParam == MSGF_MENU)
        popAudioDevices.StyleMenuWindow(reinterpret_cast<HWND>(ALParam));
    if (AMessage == WM_DPICHANGED && StartupFinished()) {
        const LRESULT result = TForm::HandleMessage(AMessage, AWParam, ALParam);
        // Menu pictures at the new size; the menu takes them when it next opens.
        MakeMenuPictures();
        RegisterHints(); // names cut or whole at the new size
        FSettingsItem->Picture = FSettingsPicture.get();
        FDevicesItem->Picture = FDevicesPicture.get();
        FDonateItem->Picture = FDonatePicture.get();
        FAboutItem->Picture = FAboutPicture.get();
        return result;
    }
    return TForm::HandleMessage(AMessage, AWParam, ALParam);
}

// ---- commands -----------------------------------------------------------------------------

void TMainForm::actQuitExecute() {
    if (TLib::Confirmation(L"Are you sure you want to quit?"))
        PostQuitMessage(0);
}

void TMainForm::actAboutExecute() {
    if (!FAboutForm && FMakeAboutForm)
        SetAboutForm(&FMakeAboutForm());
    if (FAboutForm) {
        FAboutForm->Show();
        FAboutForm->BringToFront();
    }
}

void TMainForm::actSettingsExecute() {
    RzTrayIcon.RestoreApp();
}

void TMainForm::actDonateExecute() {
    TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.DonationAddress, L"", L"", L"open", true);
}
