#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum class TDialogIcon { diQuestion, diError, diInformation, diWarning };

struct TDialogButton {
    std::wstring Caption;
    int Result; // what pressing it returns; also its control identifier
};

struct TMessageDialogSpec {
    std::wstring Caption;
    std::wstring Text;
    TDialogIcon Icon = TDialogIcon::diInformation;
    std::vector<TDialogButton> Buttons;
    int DefaultResult = IDOK; // the button Enter presses when no button has the focus
    int EscapeResult = IDCANCEL;
};

// The window class of the dialog, for code that has to find it.
inline constexpr wchar_t KMessageDialogClass[] = L"TonelatchMessageDialog";

// Shows a modal message box in the program's style, centred on the screen, owned by the program's
// active window (so no taskbar button of its own) and handing activation back when it closes: the text
// word-wrapped beside the standard icon, the buttons in a row below. Runs its own message loop (the
// application's other windows keep being served, but take no input) until a button is pressed,
// Escape is pressed (EscapeResult) or the box is closed (IDCANCEL). Returns the result.
int ShowMessageDialog(const TMessageDialogSpec& ASpec);

// The box of this thread that is open now (the innermost, when one box led to another), or null.
HWND OpenMessageDialog();
