#pragma once

// The main window built for real (under Wine's null display driver) over a fake audio system and
// a fake policy object; message boxes are answered by a recorder.
#include "app/AppSettings.h"
#include "app/MainForm.h"
#include "base/Handles.h"
#include "support/FakeCoreAudio.h"
#include "support/FakePolicyConfig.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The work area is set for the test (as a taskbar at another edge would) and put back afterwards.
class TWorkArea {
public:
    explicit TWorkArea(const RECT& AArea) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &FSaved, 0);
        RECT area = AArea;
        FSet = SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0) != FALSE;
    }
    TWorkArea(const TWorkArea&) = delete;
    TWorkArea& operator=(const TWorkArea&) = delete;
    ~TWorkArea() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &FSaved, 0); }
    bool Set() const noexcept { return FSet; }

private:
    RECT FSaved{};
    bool FSet = false;
};

// Key presses posted to the thread, as the real menu loop reads them.
void PostKeys(std::initializer_list<WPARAM> AKeys);
// A key press as the user makes it: posted to the focused control and dispatched through the
// dialog navigation of the message loop.
void PressKey(WPARAM AKey);
// What is queued for the thread, dispatched as the program's message loop does.
void RunQueuedMessages();
// The same for a while (timers and posted messages included); or until ADone holds or the time is
// up, telling whether it came to hold.
void RunMessagesFor(DWORD AMilliseconds);
bool RunMessagesUntil(const std::function<bool()>& ADone, DWORD AMilliseconds = 5000);

// The options key of one test, under the tests' own key, removed before and after.
class TOptionsTestKey {
public:
    TOptionsTestKey();
    TOptionsTestKey(const TOptionsTestKey&) = delete;
    TOptionsTestKey& operator=(const TOptionsTestKey&) = delete;
    ~TOptionsTestKey();
    // As TAppSettings::OptionsKey takes it: with a leading backslash, below HKEY_CURRENT_USER.
    std::wstring Absolute() const { return L"\\" + FPath; }
    const std::wstring& Path() const noexcept { return FPath; }
    // A stored option (0 or 1), or -1 when the value is missing.
    int Flag(const wchar_t* AName) const;
    std::wstring Text(const wchar_t* AName) const;

private:
    std::wstring FPath;
};

// The messages the thread takes from its queue while one lives (a WH_GETMESSAGE hook): what
// reached the program, whether or not a handler did anything with it.
class TMessageWatch {
public:
    TMessageWatch();
    TMessageWatch(const TMessageWatch&) = delete;
    TMessageWatch& operator=(const TMessageWatch&) = delete;
    ~TMessageWatch();
    bool Saw(UINT AMessage, WPARAM AWParam) const;

private:
    HHOOK FHook;
};

// The device of that name chosen in the tray menu, opened as the user opens it, through the menu's
// own lookup of the identifier the system returns; then the queue run.
void ChooseInMenu(TMainForm& AForm, const std::wstring& AName);
// The same for a recording device, in the submenu "Recording devices".
void ChooseRecordingInMenu(TMainForm& AForm, const std::wstring& AName);

// The Settings group's check boxes clicked as the user clicks them: BN_CLICKED from the button.
void ClickBox(const TControl& AGroup, const TControl& ABox);

class MainFormTest : public testing::Test {
protected:
    MainFormTest();

    // Builds the window; change the fakes first to start from another state.
    TMainForm& Create();
    TMainForm& Form() { return *FForm; }

    std::vector<std::wstring> RadioItems() const;
    std::vector<std::wstring> DeviceMenuCaptions() const; // entries with a tag, in order
    std::vector<std::wstring> CheckedCaptions() const;
    // Makes the fake system's default endpoint change to AIndex when the policy object is asked.
    void SwitchesTakeEffect();

    TComInitialization Com;
    TOptionsTestKey OptionsKey;
    TAppSettings Settings;
    TFakeAudioSystem Audio;
    TFakePolicySystem Policy;
    TMessageRecorder Messages;
    TMainFormSystemCalls SystemCalls; // the system's own unless a test replaces them
    std::unique_ptr<TMainForm> FForm;
};
