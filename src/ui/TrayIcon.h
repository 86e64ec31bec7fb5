#pragma once

#include "base/Handles.h"
#include "ui/PopupMenu.h"
#include "ui/Window.h"

#include <shellapi.h>

#include <functional>
#include <string>

enum class TBalloonIcon { biNone, biInfo, biWarning, biError };

struct TBalloon {
    std::wstring Title;
    std::wstring Text;
    TBalloonIcon Icon = TBalloonIcon::biNone;
    UINT TimeoutMs = 0;
};

// The program's icon in the notification area. It keeps its own state (hint, the last balloon,
// whether the shell took the icon), so it works the same whether or not a notification area
// exists, and puts itself back when Explorer restarts. It shows and hides the application's main
// window on request and opens its menu when the right button is released on it (the shell's
// WM_CONTEXTMENU with the icon's version 4, WM_RBUTTONUP from a shell without it).
class TTrayIcon : public TWindow {
public:
    // The message the shell sends about mouse activity on the icon.
    static constexpr UINT KCallbackMessage = WM_APP + 10;

    // The call that hands the icon to the shell (Shell_NotifyIconW); replaceable because the
    // shell's side cannot be provoked in tests (no notification area, no Explorer to restart).
    using TShellNotifier = std::function<bool(DWORD AMessage, NOTIFYICONDATAW& AData)>;
    static TShellNotifier SystemShellNotifier();

    // AIconId: the icon resource of the picture. AMainWindow: the window restored and minimised,
    // which owns the open menu; nullptr when it is made after the icon (then SetMainWindow before
    // the message loop runs).
    TTrayIcon(int AIconId, HWND AMainWindow, TPopupMenu& AMenu,
              TShellNotifier ANotifier = SystemShellNotifier());
    ~TTrayIcon() override;
    void SetMainWindow(HWND AMainWindow) noexcept { FMainWindow = AMainWindow; }

    const std::wstring& Hint() const noexcept { return FHint; }
    void SetHint(const std::wstring& AHint);

    void ShowBalloonHint(const std::wstring& ATitle, const std::wstring& AText, TBalloonIcon AIcon,
                         UINT ASeconds);
    const TBalloon& LastBalloon() const noexcept { return FLastBalloon; }
    int BalloonCount() const noexcept { return FBalloonCount; }

    // Unless the menu is open: shows the main window, brings it forward, then OnRestoreApp.
    void RestoreApp();
    // Hides the main window, then OnMinimizeApp.
    void MinimizeApp();
    bool MenuOpen() const noexcept { return FMenuOpen; }

    // The DPI the picture is made for when the icon is added: the one of the icon's window, which
    // Windows changes with the display's; replaceable because a test cannot change it.
    using TDpiQuery = std::function<UINT()>;
    void SetDpiQuery(TDpiQuery AQuery) { FDpiQuery = std::move(AQuery); }

    // True while the shell holds the icon (false where there is no notification area).
    bool InNotificationArea() const noexcept { return FAdded; }

    std::function<void()> OnLButtonDown;
    // The second click of a double click, which OnLButtonDown does not see.
    std::function<void()> OnDblClick;
    std::function<void()> OnRestoreApp;
    std::function<void()> OnMinimizeApp;

    // What releasing the right button on the icon does: menu at the point, unless it is open
    // already. The chosen entry is clicked after the menu has closed.
    void OpenMenu(POINT AAt);
    // For the main window, which owns the open menu: draws the menu's entries. True when the
    // message (WM_MEASUREITEM, WM_DRAWITEM) was the menu's.
    bool HandleMenuMessage(UINT AMessage, LPARAM ALParam);

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    NOTIFYICONDATAW BaseData(UINT AFlags) const;
    void AddToShell();
    // NIM_MODIFY; when the shell refuses it (it restarted unnoticed, or did not answer in time)
    // the icon is added again with its hint and the change sent once more.
    void Modify(NOTIFYICONDATAW& AData);
    void LoadPicture();

    int FIconId;
    HWND FMainWindow;
    TShellNotifier FNotify;
    TPopupMenu& FMenu;
    TIconHandle FPicture;
    TDpiQuery FDpiQuery;
    std::wstring FHint;
    TBalloon FLastBalloon;
    int FBalloonCount = 0;
    bool FAdded = false;
    bool FVersion4 = false; // the shell took version 4: it sends WM_CONTEXTMENU itself
    bool FMenuOpen = false;
    bool FPressSeen = false;     // a button press came before the shell's NIN_SELECT
    DWORD FLastKeySelect = 0;    // when NIN_KEYSELECT last came, to take Enter's pair once
    UINT FTaskbarCreated;
};
