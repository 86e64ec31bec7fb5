/*
 * Builds a modal box from a spec, runs a nested message loop until a result exists, and returns
 * that result. Layout creates or moves the children, both before the box is shown and after a DPI
 * change. Button presses, keys and closing all end in Finish, which only stores FResult; the loop
 * in Run notices it, enables the thread's other windows and hands activation back. A button's
 * result doubles as its control identifier, which ties WM_COMMAND, the focus lookup and the
 * default button together.
 */
#include "ui/MessageDialog.h"

#include "ui/Button.h"
#include "ui/Dpi.h"
#include "ui/Style.h"
#include "ui/Window.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int KMargin = 12, KIconGap = 12, KButtonWidth = 80, KButtonHeight = 26, KButtonGap = 8;
constexpr int KMaxTextWidth = 360, KMinTextWidth = 160;

LPCWSTR SystemIcon(TDialogIcon AIcon) {
    switch (AIcon) {
    case TDialogIcon::diQuestion: return IDI_QUESTION;
    case TDialogIcon::diError: return IDI_ERROR;
    case TDialogIcon::diWarning: return IDI_WARNING;
    default: return IDI_INFORMATION;
    }
}

// Disables the thread's other enabled top-level windows for the life of the box and enables
// them again afterwards, as a modal box must.
class TThreadWindowsDisabled {
public:
    // The windows are disabled during construction, so AExcept must already be the box's handle;
    // otherwise the box would be disabled with the rest.
    explicit TThreadWindowsDisabled(HWND AExcept) : FExcept(AExcept) {
        EnumThreadWindows(GetCurrentThreadId(), &TThreadWindowsDisabled::Visit,
                          reinterpret_cast<LPARAM>(this));
    }
    TThreadWindowsDisabled(const TThreadWindowsDisabled&) = delete;
    TThreadWindowsDisabled& operator=(const TThreadWindowsDisabled&) = delete;
    ~TThreadWindowsDisabled() {
        for (HWND window : FDisabled)
            if (IsWindow(window))
                EnableWindow(window, TRUE);
    }

private:
    static BOOL CALLBACK Visit(HWND AWindow, LPARAM AParam) {
        auto* self = reinterpret_cast<TThreadWindowsDisabled*>(AParam);
        // Windows that were already disabled stay off the list, so they remain disabled
        // afterwards. When one box opens another, the inner one disables the outer and later
        // enables only that; the main window stays blocked until the outer box ends.
        if (AWindow != self->FExcept && IsWindowEnabled(AWindow)) {
            EnableWindow(AWindow, FALSE);
            self->FDisabled.push_back(AWindow);
        }
        return TRUE;
    }

    HWND FExcept;
    std::vector<HWND> FDisabled;
};

// The window a box belongs to, so that it gets no taskbar button of its own: the thread's active
// window; else its first visible top-level window; else its first captioned top-level window
// that no other window owns (the program's main window while it is hidden).
struct TOwnerSearch {
    HWND Visible = nullptr, Captioned = nullptr;
};

BOOL CALLBACK VisitForOwner(HWND AWindow, LPARAM AParam) {
    auto& found = *reinterpret_cast<TOwnerSearch*>(AParam);
    wchar_t className[64]{};
    GetClassNameW(AWindow, className, 64);
    if (wcscmp(className, KMessageDialogClass) == 0)
        return TRUE;
    if (!found.Visible && IsWindowVisible(AWindow))
        found.Visible = AWindow;
    const auto style = GetWindowLongPtrW(AWindow, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain non-zero
    // test would accept a window that has only a border.
    if (!found.Captioned && (style & WS_CAPTION) == WS_CAPTION && !GetWindow(AWindow, GW_OWNER))
        found.Captioned = AWindow;
    return TRUE;
}

HWND BoxOwner() {
    const HWND active = GetActiveWindow();
    if (active)
        return active;
    TOwnerSearch search;
    EnumThreadWindows(GetCurrentThreadId(), VisitForOwner, reinterpret_cast<LPARAM>(&search));
    return search.Visible ? search.Visible : search.Captioned;
}

BOOL CALLBACK VisitForOpenBox(HWND AWindow, LPARAM AParam) {
    wchar_t className[64]{};
    GetClassNameW(AWindow, className, 64);
    // The thread's windows come topmost first: the first visible box is the innermost.
    if (wcscmp(className, KMessageDialogClass) == 0 && IsWindowVisible(AWindow)) {
        *reinterpret_cast<HWND*>(AParam) = AWindow;
        return FALSE;
    }
    return TRUE;
}

class TMessageDialog : public TWindow {
public:
    explicit TMessageDialog(const TMessageDialogSpec& ASpec) : FSpec(ASpec) {}

    int Run() {
        // Read before the box exists, because showing the box changes the active window.
        const HWND previouslyActive = GetActiveWindow();
        CreateHandle({.ClassName = KMessageDialogClass,
                      .ExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
                      .Style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
                      .Text = FSpec.Caption,
                      .Parent = BoxOwner()});
        if (!Handle())
            return IDCANCEL;
        ApplyDarkTitleBar(Handle());
        Layout(DpiOf(Handle()));

        // Starts only once the handle exists, so a failed creation returns above with no window
        // disabled. The optional lets it end before this function does.
        std::optional<TThreadWindowsDisabled> others(std::in_place, Handle());
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        FocusDefault();

        MSG message;
        while (!FResult) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the box as cancelled,
            // but only the quit is posted again.
            if (got <= 0) {
                // The loop above ours must see the quit message too.
                if (got == 0)
                    PostQuitMessage(static_cast<int>(message.wParam));
                FResult = IDCANCEL;
                break;
            }
            // Enter and Escape are taken before IsDialogMessageW sees them. It would turn Escape
            // into a WM_COMMAND with IDCANCEL, which a box with only Yes and No buttons ignores
            // because HasButton fails; HandleKey gives EscapeResult instead.
            if (message.message == WM_KEYDOWN && IsOurs(message.hwnd) && HandleKey(message.wParam))
                continue;
            if (IsDialogMessageW(Handle(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const int result = *FResult;
        // The other windows take input again before the box goes, so that activation can return
        // to the window that had it rather than to no window at all.
        others.reset();
        ShowWindow(Handle(), SW_HIDE);
        if (previouslyActive && IsWindow(previouslyActive) && IsWindowVisible(previouslyActive)) {
            SetForegroundWindow(previouslyActive);
            SetActiveWindow(previouslyActive);
        }
        return result;
    }

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override {
        switch (AMessage) {
        case WM_COMMAND:
            if (HIWORD(AWParam) == BN_CLICKED && HasButton(LOWORD(AWParam)))
                Finish(LOWORD(AWParam));
            return 0;
        case WM_CLOSE: Finish(IDCANCEL); return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(ALParam);
            DrawStyledButton(item, FFont.get(), static_cast<int>(item.CtlID) == FSpec.DefaultResult);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            const TStyle& style = TStyle::Active();
            SetTextColor(reinterpret_cast<HDC>(AWParam), style.Colors().Text);
            SetBkColor(reinterpret_cast<HDC>(AWParam), style.Colors().Window);
            return reinterpret_cast<LRESULT>(style.WindowBrush());
        }
        // Layout invalidates with erase, so BeginPaint sends this first and WM_PAINT need only add
        // the icon. Returning 1 reports the background as done.
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(Handle(), &client);
            FillRect(reinterpret_cast<HDC>(AWParam), &client, TStyle::Active().WindowBrush());
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            if (FIcon)
                DrawIconEx(dc, FIconRect.left, FIconRect.top, FIcon.get(), FIconRect.right - FIconRect.left,
                           FIconRect.bottom - FIconRect.top, 0, nullptr, DI_NORMAL);
            EndPaint(Handle(), &paint);
            return 0;
        }
        case WM_DPICHANGED: Layout(HIWORD(AWParam)); return 0;
        default: return DefaultHandling(AMessage, AWParam, ALParam);
        }
    }

private:
    bool IsOurs(HWND AWindow) const { return AWindow == Handle() || IsChild(Handle(), AWindow); }
    bool HasButton(int AResult) const {
        return std::any_of(FSpec.Buttons.begin(), FSpec.Buttons.end(),
                           [&](const TDialogButton& AButton) { return AButton.Result == AResult; });
    }
    // The first result wins; a later call cannot replace it. The optional keeps "no result yet"
    // apart from a result of 0.
    void Finish(int AResult) {
        if (!FResult)
            FResult = AResult;
    }

    bool HandleKey(WPARAM AKey) {
        if (AKey == VK_ESCAPE) {
            Finish(FSpec.EscapeResult);
            return true;
        }
        if (AKey == VK_RETURN) {
            // Enter presses the button that has the focus, else the default one.
            const HWND focus = GetFocus();
            // The identifier of a focused button is its result: in a Yes/No box whose default is
            // Yes, moving the focus to No makes Enter return IDNO.
            const int focused = focus && IsChild(Handle(), focus) ? GetDlgCtrlID(focus) : 0;
            Finish(HasButton(focused) ? focused : FSpec.DefaultResult);
            return true;
        }
        return false;
    }

    void FocusDefault() {
        if (HWND button = GetDlgItem(Handle(), FSpec.DefaultResult))
            SetFocus(button);
    }

    void Layout(UINT ADpi) {
        FFont = CreateFontFor({.Face = L"Tahoma", .Points = 8}, ADpi);
        const int iconSize = SystemMetricForDpi(SM_CXICON, ADpi);
        // A copy at the size for this DPI, taken from the icon's own images where it has one.
        FIcon.reset(static_cast<HICON>(CopyImage(LoadIconW(nullptr, SystemIcon(FSpec.Icon)), IMAGE_ICON,
                                                 iconSize, iconSize, LR_COPYFROMRESOURCE)));

        // Measure the wrapped text.
        HDC dc = GetDC(Handle());
        // DT_CALCRECT measures with the font selected in the DC, so the label's font goes in
        // first. It draws nothing and writes the needed size back into the rectangle.
        const HGDIOBJ oldFont = SelectObject(dc, FFont.get());
        RECT text{0, 0, Scale(KMaxTextWidth, ADpi), 0};
        DrawTextW(dc, FSpec.Text.c_str(), -1, &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, oldFont);
        ReleaseDC(Handle(), dc);
        text.right = std::max(text.right, static_cast<LONG>(Scale(KMinTextWidth, ADpi)));

        const int margin = Scale(KMargin, ADpi);
        const int textLeft = margin + iconSize + Scale(KIconGap, ADpi);
        const int bodyHeight = std::max(static_cast<int>(text.bottom), iconSize);
        const int buttonWidth = Scale(KButtonWidth, ADpi), buttonHeight = Scale(KButtonHeight, ADpi);
        const int gap = Scale(KButtonGap, ADpi);
        const int buttonCount = static_cast<int>(FSpec.Buttons.size());
        // Two buttons at 96 DPI make a row of 2 * 80 + 8 = 168. With a 32-pixel icon and text 160
        // wide, the text side needs 12 + 32 + 12 + 160 + 12 = 228, more than 168 + 24 = 192, so
        // the client is 228 wide and the first button starts at (228 - 168) / 2 = 30. With three
        // buttons the row is 256, and its 280 wins.
        const int rowWidth = buttonCount * buttonWidth + (buttonCount - 1) * gap;
        const int clientWidth =
            std::max(textLeft + static_cast<int>(text.right) + margin, rowWidth + 2 * margin);
        const int buttonTop = margin + bodyHeight + margin;
        const int clientHeight = buttonTop + buttonHeight + margin;

        FIconRect = {margin, margin, margin + iconSize, margin + iconSize};
        // Text shorter than the icon is centred against it: 13 pixels beside 32 start 9 below the
        // margin. Taller text starts at the margin, as the max keeps the offset from going
        // negative.
        const int textTop = margin + std::max(0, (iconSize - static_cast<int>(text.bottom)) / 2);
        PlaceChild(FTextLabel, L"STATIC", FSpec.Text, SS_LEFT | SS_NOPREFIX, 0,
                   {textLeft, textTop, textLeft + text.right, textTop + text.bottom});
        int left = (clientWidth - rowWidth) / 2;
        // New entries are null, which tells PlaceChild to create the button. At a later layout the
        // size is unchanged and the handles are kept.
        FButtons.resize(FSpec.Buttons.size());
        for (size_t i = 0; i < FSpec.Buttons.size(); ++i, left += buttonWidth + gap)
            PlaceChild(FButtons[i], L"BUTTON", FSpec.Buttons[i].Caption, BS_OWNERDRAW | WS_TABSTOP,
                       FSpec.Buttons[i].Result,
                       {left, buttonTop, left + buttonWidth, buttonTop + buttonHeight});

        RECT outer{0, 0, clientWidth, clientHeight};
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
        AdjustWindowRectForDpi(outer, style, exStyle, ADpi);
        const int width = outer.right - outer.left, height = outer.bottom - outer.top;
        // Centred on the screen.
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        SetWindowPos(Handle(), nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(Handle(), nullptr, TRUE);
    }

    // Creates the child on the first call and afterwards only moves it and sets its font; text,
    // style and identifier count at creation alone. The font is sent each time because Layout has
    // just replaced FFont.
    void PlaceChild(HWND& AChild, const wchar_t* AClass, const std::wstring& AText, DWORD AStyle, int AId,
                    const RECT& ABounds) {
        if (!AChild)
            AChild = CreateWindowExW(0, AClass, AText.c_str(), WS_CHILD | WS_VISIBLE | AStyle, 0, 0, 0, 0,
                                     Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(AId)),
                                     GetModuleHandleW(nullptr), nullptr);
        SetWindowPos(AChild, nullptr, ABounds.left, ABounds.top, ABounds.right - ABounds.left,
                     ABounds.bottom - ABounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(AChild, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), TRUE);
    }

    // A reference, not a copy: the spec must live as long as the dialog. ShowMessageDialog meets
    // this by returning only after Run has finished.
    const TMessageDialogSpec& FSpec;
    std::optional<int> FResult;
    TFontHandle FFont;
    TIconHandle FIcon;
    RECT FIconRect{};
    HWND FTextLabel = nullptr;
    std::vector<HWND> FButtons;
};

} // namespace

int ShowMessageDialog(const TMessageDialogSpec& ASpec) {
    TMessageDialog dialog(ASpec);
    return dialog.Run();
}

HWND OpenMessageDialog() {
    HWND box = nullptr;
    // The callback stops at its first match, so box holds the innermost one; with no match it
    // stays null.
    EnumThreadWindows(GetCurrentThreadId(), VisitForOpenBox, reinterpret_cast<LPARAM>(&box));
    return box;
}
