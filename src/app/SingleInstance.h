#pragma once

#include "base/Handles.h"

#include <windows.h>

#include <string>

// Holds a named mutex for the user's session: the first holder is the running instance; a second
// start finds it taken, asks the running instance to show its window, and leaves, so the
// notification area never shows two icons.
class TSingleInstance {
public:
    explicit TSingleInstance(const std::wstring& AName);
    bool IsFirst() const noexcept { return FFirst; }

    // Tells the running instance's main window (of AWindowClass, in this session) to show itself
    // with the message AMessage, waiting at most about two seconds for the window to exist (the
    // instance may be starting). False when no such window answered.
    static bool ShowRunningInstance(const wchar_t* AWindowClass, UINT AMessage);

private:
    TUniqueHandle FMutex;
    bool FFirst;
};

// The message a second start sends the running instance's main window: show yourself.
UINT ShowWindowMessage();

// The message the installer and the uninstaller send the running instance's main window before
// they replace or remove the program: quit now, as Quit does, without asking.
UINT QuitMessage();
