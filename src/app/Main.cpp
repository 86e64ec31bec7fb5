#include "app/AboutForm.h"
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "app/VersionInfo.h"
#include "base/StartupTrace.h"

#include <windows.h>

#include <optional>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    StartupTrace("entry");
    const TAppSettings settings;
    const TSingleInstance instance(L"Local\\Quillmere.Tonelatch.Running");
    if (!instance.IsFirst()) {
        TSingleInstance::ShowRunningInstance(L"TonelatchMainForm", ShowWindowMessage());
        return 0;
    }

    // The application object puts the GUI thread into its COM apartment when the message loop has
    // run the rest of start-up: nothing before the tray icon uses COM, entering costs more than
    // the icon, and the window's own start-up enters (nested) before its first look at devices.
    TApplication application(settings.Title, TApartmentEntry::Later);
    StartupTrace("application object");
    // The main window is an ordinary top-level window created hidden: it has a taskbar button
    // only while it is shown. The "Obsidian" style is built in and always applies. Its icon is
    // put in the notification area before the window is made, and is there from here; the message
    // loop runs the rest of its start-up. The About window is created, hidden, when it is first
    // asked for.
    TMainForm mainForm(settings);
    mainForm.OnStartupFinished = [&application] {
        application.EnterApartment();
        StartupTrace("main window");
    };
    std::optional<TAboutForm> aboutForm;
    mainForm.SetAboutFormMaker(
        [&]() -> TAboutForm& { return aboutForm.emplace(settings, RunningExecutablePath()); });
    StartupTrace("message loop");
    return application.Run();
}
