#pragma once

#include <windows.h>

#include <string>

struct TAccessibleFacts;

// Owns one window. Windows of the program's own classes send their messages to HandleMessage;
// windows of system classes (buttons, static text) are only owned. Destroying the object destroys
// the window if it still exists.
class TWindow {
public:
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;
    virtual ~TWindow();

    HWND Handle() const noexcept { return FHandle; }
    bool Visible() const noexcept { return FHandle && IsWindowVisible(FHandle); }

    // The object that owns a window of ours, or nullptr.
    static TWindow* FromHandle(HWND AWindow) noexcept;

    // What a screen reader is told about the window (role, name, state); false for a window that
    // leaves that to the system. A window that answers also raises the events readers listen
    // for when its name, focus or availability changes.
    virtual bool AccessibleFacts(TAccessibleFacts& /*AFacts*/) const { return false; }

protected:
    TWindow() = default;

    struct TCreateParams {
        const wchar_t* ClassName = nullptr; // a system class, or ours when OwnClass is true
        bool OwnClass = true;
        UINT ClassStyle = CS_HREDRAW | CS_VREDRAW;
        HCURSOR Cursor = nullptr; // our classes: the arrow when empty
        DWORD ExStyle = 0;
        DWORD Style = 0;
        std::wstring Text;
        RECT Bounds{0, 0, 0, 0}; // in pixels
        HWND Parent = nullptr;
        INT_PTR Id = 0;
    };
    void CreateHandle(const TCreateParams& AParams);

    // Our classes only. Errors that escape are handed to the application's error display.
    virtual LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
    LRESULT DefaultHandling(UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
        return DefWindowProcW(FHandle, AMessage, AWParam, ALParam);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam);

    HWND FHandle = nullptr;
};
