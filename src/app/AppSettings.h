#pragma once

#include <string>

// The program's built-in settings, kept in one place.
struct TAppSettings {
    // Caption of the main window, title of every balloon, name of the autostart entry.
    std::wstring Title = L"Quillmere Tonelatch";
    std::wstring StyleName = L"Obsidian";
    std::wstring MakerWebAddress = L"https://tonelatch.example.com/";
    std::wstring DonationAddress =
        L"https://www.paypal.com/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=PLACEHOLDER00";
    // Where the Settings group's two options and the kept device are stored, below
    // HKEY_CURRENT_USER (app/Options.h).
    std::wstring OptionsKey = L"\\Software\\Quillmere\\Tonelatch";
    // A stored hotkey refused at start is tried again after these pauses, then given up.
    unsigned HotkeyFirstRetryMs = 30'000, HotkeySecondRetryMs = 60'000;
    // The pause between looks at whether the session's notifications can be registered yet
    // (every fourth pause a try, and at every pause once the service says it is ready).
    unsigned SessionRetryMs = 5'000;
};
