#pragma once

#include "ui/Control.h"
#include "ui/Hints.h"

#include "base/Object.h"

#include <memory>
#include <string>
#include <vector>

// A top-level window of fixed size with a dialog border, in the program's style. Its client
// size and its controls are given at 96 DPI and follow the DPI of the monitor it is on.
class TForm : public TWindow, public TControlParent {
public:
    ~TForm() override;

    // The application's main form: the first form created, for as long as it exists.
    static TForm* MainForm() noexcept;
    // Keeps AComponent until the form is destroyed.
    template <typename T> T& Own(std::unique_ptr<T> AComponent) {
        T& component = *AComponent;
        FComponents.push_back(std::move(AComponent));
        return component;
    }

    HWND ParentHandle() const noexcept override { return Handle(); }
    UINT ParentDpi() const noexcept override { return DpiOf(Handle()); }

    std::wstring Caption() const;
    void SetCaption(const std::wstring& ACaption);
    SIZE ClientSize96() const noexcept { return FClientSize96; }
    // Resizes the window to a new client size (at 96 DPI), keeping its position.
    void SetClientSize96(SIZE ASize);

    void Show();
    void Hide();
    // Brings the window to the front and gives it the focus.
    void BringToFront();
    // The window this one belongs to: an owned window has no taskbar button and stays above its
    // owner. nullptr makes it a window of its own again.
    void SetOwner(HWND AOwner) noexcept;

    // The window's outer size in pixels.
    SIZE OuterSize() const;
    // The outer rectangle in screen pixels; each setter moves or sizes the window at once.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int AValue);
    void SetTop(int AValue);
    void SetWidth(int AValue);
    void SetHeight(int AValue);
    // Left = work-area width - window width - 5, top = work-area height - window height - 5, with
    // the primary screen's work area: the bottom-right corner when the taskbar is at the bottom or
    // right.
    void PlaceAtWorkAreaCorner();

    // The form's hint window.
    THints& Hints();

protected:
    TForm(const std::wstring& AClassName, SIZE AClientSize96, TFontSpec AFont = {});

    // Gives every control its hint window entry (or takes it away when its hint is empty); call
    // once all exist, and again when controls or their hints change.
    void RegisterHints();

    // A request to close the window (close button, Alt+F4). Refusing keeps the window; the
    // default hides it.
    virtual void CloseQuery(bool& ACanClose);

    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

    const TFontSpec& Font() const noexcept { return FFont; }

private:
    // The window's outer size, at 0,0, for the client size as designed at ADpi.
    RECT OuterBounds(UINT ADpi) const noexcept;
    bool HasClientSize(UINT ADpi) const noexcept;
    void ApplyDpi(UINT ADpi, const RECT* ASuggested);
    void RegisterHintsOf(const TControlParent& AParent);

    SIZE FClientSize96;
    TFontSpec FFont;
    HWND FLastFocus = nullptr; // the control that had the focus when the window was last left
    bool FTitleBarStyled = false; // the dark title bar is asked for when the window first shows
    std::unique_ptr<THints> FHints;
    std::vector<std::unique_ptr<TObject>> FComponents;
};
