#include "AppFixture.h"

TOptionsTestKey::TOptionsTestKey()
    : FPath(L"Software\\TonelatchTests\\options-" + std::to_wstring(GetCurrentProcessId())) {
    // The process id keeps concurrent runs apart, but Windows reuses ids, so a key left by a run
    // that ended early could otherwise be read here.
    RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
}

TOptionsTestKey::~TOptionsTestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
}

int TOptionsTestKey::Flag(const wchar_t* AName) const {
    DWORD value = 0, size = sizeof value;
    // The type filter makes a value that is not a DWORD fail as well, so -1 also covers a wrong
    // type.
    if (RegGetValueW(HKEY_CURRENT_USER, FPath.c_str(), AName, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return -1;
    return static_cast<int>(value);
}

std::wstring TOptionsTestKey::Text(const wchar_t* AName) const {
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    // A missing value, another type or a text that does not fit 512 characters with its terminator
    // all give an empty string, just as a stored empty text does.
    if (RegGetValueW(HKEY_CURRENT_USER, FPath.c_str(), AName, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return L"";
    return buffer;
}

void ClickBox(const TControl& AGroup, const TControl& ABox) {
    SendMessageW(AGroup.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ABox.Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(ABox.Handle()));
}

MainFormTest::MainFormTest() {
    Settings.OptionsKey = OptionsKey.Absolute();
    Audio.Endpoints = {{L"Speakers", L"{0.0.0.00000000}.{speakers}"},
                       {L"USB Headset", L"{0.0.0.00000000}.{headset}"},
                       {L"HDMI Output", L"{0.0.0.00000000}.{hdmi}"}};
    Audio.DefaultIndex = 0;
    Audio.CaptureEndpoints = {{L"Microphone", L"{0.0.1.00000000}.{microphone}"},
                              {L"Headset Microphone", L"{0.0.1.00000000}.{headset-microphone}"}};
    Audio.SetCaptureDefault(0);
}

TMainForm& MainFormTest::Create() {
    FForm = std::make_unique<TMainForm>(Settings, WithFakePolicy(Policy, Audio.Creator()), SystemCalls);
    RunQueuedMessages(); // as the program's loop does first: the rest of the window's start-up
    return *FForm;
}

std::vector<std::wstring> MainFormTest::RadioItems() const {
    std::vector<std::wstring> items;
    const TStringList& list = FForm->gboxDevices().Items();
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Strings(i));
    return items;
}

std::vector<std::wstring> MainFormTest::DeviceMenuCaptions() const {
    std::vector<std::wstring> captions;
    for (int i = 0; i < FForm->popAudioDevices.Count(); ++i)
        if (FForm->popAudioDevices.Items(i).Tag != 0)
            captions.push_back(FForm->popAudioDevices.Items(i).Caption);
    return captions;
}

std::vector<std::wstring> MainFormTest::CheckedCaptions() const {
    std::vector<std::wstring> captions;
    for (int i = 0; i < FForm->popAudioDevices.Count(); ++i)
        if (FForm->popAudioDevices.Items(i).Checked)
            captions.push_back(FForm->popAudioDevices.Items(i).Caption);
    return captions;
}

void MainFormTest::SwitchesTakeEffect() {
    Policy.OnSwitch = [this](const std::wstring& AId, ERole ARole) {
        for (size_t i = 0; i < Audio.Endpoints.size(); ++i)
            if (Audio.Endpoints[i].Id == AId)
                Audio.SetDefault(ARole, static_cast<int>(i));
        for (size_t i = 0; i < Audio.CaptureEndpoints.size(); ++i)
            if (Audio.CaptureEndpoints[i].Id == AId) {
                Audio.CaptureDefaults[ARole] = static_cast<int>(i);
                for (const auto& client : std::vector(Audio.Clients))
                    client->OnDefaultDeviceChanged(eCapture, ARole, AId.c_str());
                return;
            }
        // The system tells its clients of the role that changed, as it does for any program.
        for (const auto& client : std::vector(Audio.Clients))
            client->OnDefaultDeviceChanged(eRender, ARole, AId.c_str());
    };
}

namespace {

// The menu opened as the user opens it, the entry of that name in AMenu (the menu or its submenu)
// chosen, then the queue run.
void ChooseIn(TMainForm& AForm, TPopupMenu& AMenu, const std::wstring& AName) {
    AForm.popAudioDevicesPopup();
    for (int i = 0; i < AMenu.Count(); ++i)
        if (AMenu.Items(i).Caption == AName) {
            const int chosen = AForm.popAudioDevices.Chosen(AMenu.Items(i).Id);
            if (chosen >= 0)
                AForm.popAudioDevices.Click(chosen);
            break;
        }
    RunQueuedMessages();
}

std::vector<MSG>* GWatched = nullptr;

LRESULT CALLBACK WatchMessage(int ACode, WPARAM AWParam, LPARAM ALParam) {
    if (ACode == HC_ACTION && AWParam == PM_REMOVE && GWatched)
        GWatched->push_back(*reinterpret_cast<const MSG*>(ALParam));
    return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}

} // namespace

TMessageWatch::TMessageWatch() {
    static std::vector<MSG> watched;
    watched.clear();
    GWatched = &watched;
    FHook = SetWindowsHookExW(WH_GETMESSAGE, WatchMessage, nullptr, GetCurrentThreadId());
}

TMessageWatch::~TMessageWatch() {
    UnhookWindowsHookEx(FHook);
    GWatched = nullptr;
}

bool TMessageWatch::Saw(UINT AMessage, WPARAM AWParam) const {
    for (const MSG& message : *GWatched)
        if (message.message == AMessage && message.wParam == AWParam)
            return true;
    return false;
}

void ChooseInMenu(TMainForm& AForm, const std::wstring& AName) {
    ChooseIn(AForm, AForm.popAudioDevices, AName);
}

void ChooseRecordingInMenu(TMainForm& AForm, const std::wstring& AName) {
    ChooseIn(AForm, AForm.popRecordingDevices, AName);
}

void RunMessagesFor(DWORD AMilliseconds) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        RunQueuedMessages();
    } while (GetTickCount() - start < AMilliseconds);
}

bool RunMessagesUntil(const std::function<bool()>& ADone, DWORD AMilliseconds) {
    const DWORD start = GetTickCount();
    // The condition is tested before the time, so what the last pass of the queue brought about
    // still counts at the deadline.
    while (!ADone()) {
        if (GetTickCount() - start > AMilliseconds)
            return false;
        // Wakes on new input or after 20 ms, so the condition and the deadline are looked at even
        // when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        RunQueuedMessages();
    }
    return true;
}

void PostKeys(std::initializer_list<WPARAM> AKeys) {
    for (WPARAM key : AKeys) {
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 0);
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, key, 0xC0000000);
    }
}

void PressKey(WPARAM AKey) {
    const HWND focused = GetFocus();
    PostMessageW(focused, WM_KEYDOWN, AKey, 0);
    PostMessageW(focused, WM_KEYUP, AKey, 0xC0000000);
    RunQueuedMessages();
}

void RunQueuedMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // A message that the dialog navigation takes has been processed already, and dispatching
        // it again would handle it twice. Thread messages have no window, so their root is null
        // and they skip this step.
        if (root && IsDialogMessageW(root, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
