#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

// What a control of ours tells a screen reader about itself: the system's accessibility layer
// knows our window classes (and under Wine any class) only as a "client" area.
struct TAccessibleFacts {
    long Role = ROLE_SYSTEM_CLIENT;
    std::wstring Name;
    long State = 0; // STATE_SYSTEM_* beyond those the window itself shows (focus, visibility)
    std::wstring Value; // what a field holds; empty leaves the value to the system
    std::wstring Description; // a word on its state (why a key was refused); empty: the system's
};

// The answer to WM_GETOBJECT for the window's client object: the system's standard object for
// the window, with the role, name and state of AWindow's TWindow (TWindow::AccessibleFacts).
// False when the request is for another object or the system's layer is missing.
bool AnswerAccessibleObject(HWND AWindow, WPARAM AWParam, LPARAM ALParam, LRESULT& AResult);

// For a window of a system class, which our window procedure never sees: answers WM_GETOBJECT
// (see AnswerAccessibleObject) and passes every other message on (a subclass procedure).
LRESULT AccessibleSubclassProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam, void* AData);

// Tells screen readers that the window's state, name or focus changed (NotifyWinEvent).
void NotifyAccessible(HWND AWindow, DWORD AEvent) noexcept;
