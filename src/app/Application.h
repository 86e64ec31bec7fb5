#pragma once

#include <windows.h>

#include <exception>
#include <string>

// The application object: the GUI thread's COM apartment (entered before any window exists and
// left last), the title, the default display of errors that escape a handler, and the message loop.
class TApplication {
public:
    explicit TApplication(std::wstring ATitle);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    const std::wstring& Title() const noexcept { return FTitle; }
    HRESULT OleResult() const noexcept { return FOleResult; }

    // A box captioned with the title, error icon and OK, showing the error's text.
    void ShowException(const std::exception& AError) const;

    // Registers the common controls' window classes; once the windows' controls exist.
    static void RegisterCommonControls();

    // Runs the message loop until a quit message arrives; returns its exit code.
    int Run();

private:
    std::wstring FTitle;
    HRESULT FOleResult;
};

// The error text as the default display shows it: a full stop is added when the last character
// comes after "." in the character set.
std::wstring ErrorDisplayText(const std::wstring& AMessage);
