#include "app/AboutForm.h"
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "app/VersionInfo.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const TAppSettings settings;
    const TSingleInstance instance(L"Local\\Quillmere.Tonelatch.Running");
    if (!instance.IsFirst())
        return 0;

    // The GUI thread enters its COM apartment here, before any window exists.
    TApplication application(settings.Title);
    // The main window is an ordinary top-level window created hidden: it has a taskbar button
    // only while it is shown. The "Obsidian" style is built in and always applies.
    TMainForm mainForm(settings);
    TAboutForm aboutForm(settings, RunningExecutablePath());
    mainForm.SetAboutForm(&aboutForm);
    return application.Run();
}
