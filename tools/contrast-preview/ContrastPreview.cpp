// A development aid for tools/contrast-pictures.sh, never part of the release: shows the main
// window and the About window as they draw while the user's high-contrast theme is on (Wine
// cannot switch the theme on, so the question is answered here), then ends by itself.
#include "app/AboutForm.h"
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "base/ExecutablePath.h"
#include "ui/Style.h"

#include <windows.h>

#include <algorithm>

namespace {

void CALLBACK QuitNow(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    TStyle::SetHighContrastQuery([] { return true; });
    const TAppSettings settings;
    TApplication application(settings.Title);
    TMainForm mainForm(settings);
    TAboutForm aboutForm(settings, RunningExecutablePath());
    mainForm.SetAboutForm(&aboutForm);
    mainForm.RzTrayIconLButtonDown();
    // Below where the system draws the start-up balloon when there is no taskbar.
    SetWindowPos(mainForm.Handle(), nullptr, 10, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    aboutForm.Show();
    RECT main{};
    GetWindowRect(mainForm.Handle(), &main);
    // Beside the main window, and wholly on the screen however tall the DPI makes it.
    RECT about{};
    GetWindowRect(aboutForm.Handle(), &about);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int top = std::max(0, std::min(90, screenHeight - static_cast<int>(about.bottom - about.top)));
    SetWindowPos(aboutForm.Handle(), nullptr, main.right + 10, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetTimer(nullptr, 0, 8000, QuitNow);
    return application.Run();
}
