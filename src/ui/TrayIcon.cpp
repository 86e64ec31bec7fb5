#include "ui/TrayIcon.h"

#include "base/ScopeExit.h"
#include "base/StartupTrace.h"
#include "ui/Dpi.h"
#include "ui/Images.h"
#include "ui/MessageDialog.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cwchar>

namespace {

constexpr UINT KIconId = 1;

DWORD BalloonFlags(TBalloonIcon AIcon) {
    switch (AIcon) {
    case TBalloonIcon::biInfo: return NIIF_INFO;
    case TBalloonIcon::biWarning: return NIIF_WARNING;
    case TBalloonIcon::biError: return NIIF_ERROR;
    default: return NIIF_NONE;
    }
}

} // namespace

TTrayIcon::TShellNotifier TTrayIcon::SystemShellNotifier() {
    return
        [](DWORD AMessage, NOTIFYICONDATAW& AData) { return Shell_NotifyIconW(AMessage, &AData) != FALSE; };
}

TTrayIcon::TTrayIcon(int AIconId, HWND AMainWindow, TPopupMenu& AMenu, TShellNotifier ANotifier)
    : FIconId(AIconId), FMainWindow(AMainWindow), FNotify(std::move(ANotifier)), FMenu(AMenu),
      FTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {
    // A hidden top-level window, not a message-only one: only top-level windows hear
    // "TaskbarCreated" when Explorer restarts.
    CreateHandle({.ClassName = L"TonelatchTrayIcon", .Style = WS_POPUP});
    LoadPicture();
    AddToShell();
}

TTrayIcon::~TTrayIcon() {
    if (FAdded) {
        NOTIFYICONDATAW data = BaseData(0);
        FNotify(NIM_DELETE, data);
    }
}

NOTIFYICONDATAW TTrayIcon::BaseData(UINT AFlags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = Handle();
    data.uID = KIconId;
    data.uFlags = AFlags;
    return data;
}

void TTrayIcon::LoadPicture() {
    const UINT dpi = FDpiQuery ? FDpiQuery() : DpiOf(Handle());
    FPicture =
        LoadIconResource(FIconId, SystemMetricForDpi(SM_CXSMICON, dpi), SystemMetricForDpi(SM_CYSMICON, dpi));
}

void TTrayIcon::AddToShell() {
    NOTIFYICONDATAW data = BaseData(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = KCallbackMessage;
    data.hIcon = FPicture.get();
    wcsncpy_s(data.szTip, FHint.c_str(), _TRUNCATE);
    FAdded = FNotify(NIM_ADD, data);
    StartupTrace("icon added");
    FVersion4 = false;
    if (FAdded) {
        data.uVersion = NOTIFYICON_VERSION_4;
        FVersion4 = FNotify(NIM_SETVERSION, data);
    }
}

void TTrayIcon::Modify(NOTIFYICONDATAW& AData) {
    if (!FAdded || FNotify(NIM_MODIFY, AData))
        return;
    AddToShell();
    // Added again, or still there and only slow to answer: either way the change goes once more,
    // so a balloon on its way is not lost.
    FAdded = FNotify(NIM_MODIFY, AData) || FAdded;
}

void TTrayIcon::SetHint(const std::wstring& AHint) {
    FHint = AHint;
    NOTIFYICONDATAW data = BaseData(NIF_TIP | NIF_SHOWTIP);
    wcsncpy_s(data.szTip, FHint.c_str(), _TRUNCATE);
    Modify(data);
}

void TTrayIcon::ShowBalloonHint(const std::wstring& ATitle, const std::wstring& AText, TBalloonIcon AIcon,
                                UINT ASeconds) {
    FLastBalloon = {ATitle, AText, AIcon, ASeconds * 1000};
    ++FBalloonCount;
    NOTIFYICONDATAW data = BaseData(NIF_INFO);
    wcsncpy_s(data.szInfoTitle, ATitle.c_str(), _TRUNCATE);
    wcsncpy_s(data.szInfo, AText.c_str(), _TRUNCATE);
    data.dwInfoFlags = BalloonFlags(AIcon);
    data.uTimeout = FLastBalloon.TimeoutMs;
    Modify(data);
}

void TTrayIcon::RestoreApp() {
    if (FMenuOpen)
        return;
    ShowWindow(FMainWindow, SW_SHOW);
    SetForegroundWindow(FMainWindow);
    if (OnRestoreApp)
        OnRestoreApp();
}

void TTrayIcon::MinimizeApp() {
    ShowWindow(FMainWindow, SW_HIDE);
    if (OnMinimizeApp)
        OnMinimizeApp();
}

void TTrayIcon::OpenMenu(POINT AAt) {
    // A press on the icon while the menu is open arrives inside the menu's own loop: opening
    // (and rebuilding) the menu again there would pull its entries from under it.
    // Nor is there a menu without its window (being made, or already gone at Quit).
    if (FMenuOpen || !FMainWindow)
        return;
    // The menu belongs to the main window, which must be the foreground window, or the menu does
    // not close when the user clicks elsewhere. The main window passes the menu's drawing
    // messages back here (HandleMenuMessage).
    SetForegroundWindow(FMainWindow);
    int chosen = -1;
    {
        FMenuOpen = true;
        const TScopeExit closed([this] { FMenuOpen = false; });
        chosen = FMenu.Track(AAt, FMainWindow);
    }
    // The chosen command runs with the menu closed, so that it may show the window or a box.
    if (chosen >= 0)
        FMenu.Click(chosen);
}

bool TTrayIcon::HandleMenuMessage(UINT AMessage, LPARAM ALParam) {
    const UINT dpi = DpiOf(FMainWindow);
    if (AMessage == WM_MEASUREITEM)
        return FMenu.MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(ALParam), dpi);
    if (AMessage == WM_DRAWITEM)
        return FMenu.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(ALParam), dpi);
    return false;
}

LRESULT TTrayIcon::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == FTaskbarCreated) {
        // Explorer restarted (or started late), or the display's DPI changed, after which Windows
        // sends the same: the icon is added again, hint and all, with a picture for the DPI now.
        LoadPicture();
        AddToShell();
        return 0;
    }
    if (AMessage == KCallbackMessage) {
        // While one of the program's boxes waits for an answer, the icon only brings it forward:
        // a menu or a second box opened behind it would stack on it and take no input.
        if (const UINT event = LOWORD(ALParam); event == WM_LBUTTONDOWN || event == WM_RBUTTONUP ||
                                                event == WM_CONTEXTMENU || event == NIN_SELECT ||
                                                event == NIN_KEYSELECT || event == WM_LBUTTONDBLCLK) {
            if (const HWND box = OpenMessageDialog()) {
                SetForegroundWindow(box);
                BringWindowToTop(box);
                return 0;
            }
        }
        switch (LOWORD(ALParam)) {
        case WM_LBUTTONDOWN:
            FPressSeen = true;
            if (OnLButtonDown)
                OnLButtonDown();
            break;
        // With the icon's version 4 the shell follows a click with NIN_SELECT, and sends
        // NIN_KEYSELECT when the user reaches the icon by keyboard and presses Space or Enter
        // (Enter sends it twice). Each acts as a left click once.
        case NIN_SELECT:
            if (!FPressSeen && OnLButtonDown)
                OnLButtonDown();
            FPressSeen = false;
            break;
        case NIN_KEYSELECT: {
            const DWORD now = GetTickCount();
            if (now - FLastKeySelect > GetDoubleClickTime() && OnLButtonDown)
                OnLButtonDown();
            FLastKeySelect = now;
            break;
        }
        // The second click of a double click: its NIN_SELECT is not another click.
        case WM_LBUTTONDBLCLK:
            FPressSeen = true;
            if (OnDblClick)
                OnDblClick();
            break;
        // The menu opens when the button is released, as the platform asks: a menu opened on
        // the press does not close on a click elsewhere. A shell that took version 4 follows the
        // release with WM_CONTEXTMENU (also for the keyboard's menu key), which opens it then;
        // from any other shell the release itself does. While the menu is open both are ignored.
        case WM_RBUTTONUP:
            if (!FVersion4) {
                POINT at;
                GetCursorPos(&at);
                OpenMenu(at);
            }
            break;
        // From the menu key or Shift+F10 as well: the menu opens at the icon, the anchor the
        // shell gives (version 4), not where the mouse happens to be.
        case WM_CONTEXTMENU: OpenMenu({GET_X_LPARAM(AWParam), GET_Y_LPARAM(AWParam)}); break;
        default: break;
        }
        return 0;
    }
    if (AMessage == WM_DPICHANGED || AMessage == WM_SETTINGCHANGE) {
        LoadPicture();
        NOTIFYICONDATAW data = BaseData(NIF_ICON);
        data.hIcon = FPicture.get();
        Modify(data);
        return 0;
    }
    return DefaultHandling(AMessage, AWParam, ALParam);
}
