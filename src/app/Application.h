#pragma once

#include <windows.h>

#include <exception>
#include <string>

// When the application object enters the GUI thread's COM apartment: at once, or when asked (the
// program asks once its tray icon is in place, which needs no COM, so that the icon comes first).
enum class TApartmentEntry { Now, Later };

// The application object: the GUI thread's COM apartment (entered before COM is first used and
// left last), the title, the default display of errors that escape a handler, and the message loop.
class TApplication {
public:
    explicit TApplication(std::wstring ATitle, TApartmentEntry AEntry = TApartmentEntry::Now);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    const std::wstring& Title() const noexcept { return FTitle; }
    HRESULT OleResult() const noexcept { return FOleResult; }

    // Enters the apartment, if not yet entered; left when the object goes.
    void EnterApartment();

    // A box captioned with the title, error icon and OK, showing the error's text.
    void ShowException(const std::exception& AError) const;

    // Runs the message loop until a quit message arrives; returns its exit code.
    int Run();

private:
    std::wstring FTitle;
    HRESULT FOleResult = CO_E_NOTINITIALIZED;
    bool FEntered = false;
};

// The error text as the default display shows it: a full stop is added when the last character
// comes after "." in the character set.
std::wstring ErrorDisplayText(const std::wstring& AMessage);
