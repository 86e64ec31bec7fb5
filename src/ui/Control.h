#pragma once

#include "ui/Dpi.h"
#include "ui/Window.h"

#include <string>
#include <vector>

class TControlParent;

// A child window placed in design pixels (96 DPI) inside its parent and scaled for the parent's
// DPI. The parent routes the notifications a child sends upwards (commands, colours, drawing)
// back to the child's object.
class TControl : public TWindow {
public:
    ~TControl() override;

    const RECT& Bounds96() const noexcept { return FBounds96; }
    void SetBounds96(const RECT& ABounds);
    const TFontSpec& Font() const noexcept { return FFontSpec; }
    void SetFont(const TFontSpec& AFont);
    HFONT FontHandle() const noexcept { return FFont.get(); }

    const std::wstring& Hint() const noexcept { return FHint; }
    void SetHint(std::wstring AHint) { FHint = std::move(AHint); }

    bool Enabled() const noexcept { return IsWindowEnabled(Handle()) != FALSE; }
    void SetEnabled(bool AEnabled) noexcept { EnableWindow(Handle(), AEnabled); }
    std::wstring Text() const;
    void SetText(const std::wstring& AText);

    // Places and sizes the window and makes its font for ADpi.
    virtual void ApplyDpi(UINT ADpi);
    UINT CurrentDpi() const noexcept { return FDpi; }

    // A window of a system class (button, static text): its messages reach us only through a
    // subclass, which the form puts in place for what a screen reader asks.
    bool SystemClass() const noexcept { return FSystemClass; }

    // Notifications from the parent's message handling.
    virtual void Command(WORD /*ACode*/) {}
    virtual HBRUSH ControlColor(HDC ADC);
    virtual bool DrawItem(const DRAWITEMSTRUCT& /*AItem*/) { return false; }

protected:
    TControl(TControlParent& AParent, const RECT& ABounds96, TFontSpec AFont = {});
    // The width the content needs at the current font, in pixels; 0 when the design width rules.
    virtual int ContentWidth(UINT /*ADpi*/) const { return 0; }
    int TextWidth(const std::wstring& AText) const;
    // Creates the window inside the parent; the bounds are set by ApplyDpi.
    void CreateChild(TCreateParams AParams);

    TControlParent& FParent;

private:
    RECT FBounds96;
    TFontSpec FFontSpec;
    TFontHandle FFont;
    UINT FDpi = KDesignDpi;
    std::wstring FHint;
    bool FSystemClass = false;
};

// A window that holds controls: keeps them in creation order, scales them with itself and
// routes their notifications.
class TControlParent {
public:
    virtual ~TControlParent() = default;
    virtual HWND ParentHandle() const noexcept = 0;
    virtual UINT ParentDpi() const noexcept = 0;

    void Register(TControl& AControl) { FControls.push_back(&AControl); }
    void Unregister(TControl& AControl) { std::erase(FControls, &AControl); }
    const std::vector<TControl*>& Controls() const noexcept { return FControls; }

protected:
    void ApplyDpiToControls(UINT ADpi);
    // Handles WM_COMMAND, WM_CTLCOLOR* and WM_DRAWITEM for child controls; false when the message
    // is none of those or not from a control of ours.
    static bool RouteControlMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam, LRESULT& AResult);

private:
    std::vector<TControl*> FControls;
};
