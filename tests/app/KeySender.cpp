/*
 * Sends chords by running the key_chord program, and prepares the window for one typed into a
 * hotkey field. The order matters: show, focus, drain old messages, start the watch, and only then
 * press, so the key is not missed.
 */
#include "KeySender.h"

#include "AppFixture.h"

#include "support/ChildProcess.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

// Ctrl+Alt+F11 gives "3 122": MOD_ALT 1 plus MOD_CONTROL 2, then VK_F11 in decimal.
std::wstring ChordArguments(const TKeyChord& AChord) {
    return std::to_wstring(AChord.Modifiers) + L" " + std::to_wstring(AChord.Key);
}

void PressChord(const TKeyChord& AChord) {
    TChildProcess keyboard(L"\"" + HostPath(KEY_CHORD_PROGRAM) + L"\" press " + ChordArguments(AChord));
    ASSERT_EQ(keyboard.Ended(10000), 0) << "the chord was not sent";
}

HWND TypeIntoHotkeyField(TMainForm& AForm, const TKeyChord& AChord, THotkeyField* AField) {
    const bool shownBefore = IsWindowVisible(AForm.Handle()) != FALSE;
    if (!shownBefore)
        AForm.RzTrayIcon.RestoreApp();
    SetForegroundWindow(AForm.Handle());
    SetFocus((AField ? *AField : AForm.hkNextDevice()).Handle());
    RunQueuedMessages();
    const TMessageWatch watch;
    PressChord(AChord);
    // A key pressed with Alt but without Ctrl arrives as WM_SYSKEYDOWN, so either message counts.
    EXPECT_TRUE(RunMessagesUntil(
        [&] { return watch.Saw(WM_KEYDOWN, AChord.Key) || watch.Saw(WM_SYSKEYDOWN, AChord.Key); }, 3000))
        << "the key did not reach the program";
    RunMessagesFor(150); // the releases
    const HWND focused = GetFocus();
    SetFocus(nullptr);
    if (!shownBefore && IsWindowVisible(AForm.Handle()))
        AForm.RzTrayIcon.MinimizeApp();
    return focused;
}
