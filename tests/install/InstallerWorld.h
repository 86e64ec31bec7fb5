#pragma once

// What the installer tests see of the prefix: the real setup programs (this version and a
// later one), the folders and registry entries they write, and the copies of Tonelatch that run.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Installer {

constexpr wchar_t KUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tonelatch";
constexpr wchar_t KUninstallRoot[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t KRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t KRunValue[] = L"Quillmere Tonelatch";
constexpr wchar_t KSettingsKey[] = L"Software\\Quillmere\\Tonelatch";
constexpr DWORD KStillRunningExit = 3;

// The setup program of this build's version, and of the later version built beside it.
std::wstring SetupProgram();
std::wstring NextSetupProgram();
std::wstring ReleaseProgram();   // the program the setup carries
std::wstring QuitIgnorerProgram();
std::wstring ProjectVersion();   // "a.b.c.d"
std::wstring NextVersion();

std::wstring DefaultFolder();    // %LOCALAPPDATA%\Programs\Tonelatch
std::wstring StartMenuShortcut();
std::wstring KnownFolder(const GUID& AFolder);

// The setup run with ASwitches and waited for (at most AMilliseconds); its exit code, or -1.
long RunSetup(const std::wstring& ASetup, const std::wstring& ASwitches, DWORD AMilliseconds = 60000);
// The uninstaller started with AArguments; then waited for until its copy in the temporary
// folder (where it runs from) has ended. Its first process's exit code, or -1.
long RunUninstall(const std::wstring& ACommandLine);
// Waits (up to 30 s) until no program runs from the temporary folder: the uninstaller's copy.
void WaitForUninstallerCopy();

struct TValue {
    DWORD Type = 0;
    std::vector<BYTE> Data;
    std::wstring Text() const;  // REG_SZ without its terminator
    DWORD Number() const;       // REG_DWORD
};
// Every value of a key below HKEY_CURRENT_USER, by name; empty when the key is missing.
std::map<std::wstring, TValue> Values(const std::wstring& AKey);
bool KeyExists(HKEY ARoot, const std::wstring& AKey);
std::optional<std::wstring> ReadText(const std::wstring& AKey, const std::wstring& AName);
void WriteText(const std::wstring& AKey, const std::wstring& AName, const std::wstring& AText);
// Subkeys of the uninstall root whose DisplayName is Tonelatch's.
std::vector<std::wstring> TonelatchUninstallKeys();

bool FileExists(const std::wstring& APath);
bool FolderExists(const std::wstring& APath);
std::vector<BYTE> FileBytes(const std::wstring& APath);
std::wstring FileVersion(const std::wstring& APath);
std::wstring ShortcutTarget(const std::wstring& ALink);

// Every running Tonelatch.exe (by image name): process id and full path.
struct TRunning {
    DWORD ProcessId;
    std::wstring Path;
};
std::vector<TRunning> RunningCopies();
// The main window (class TonelatchMainForm) of a process, waited for up to AMilliseconds.
HWND MainWindowOf(DWORD AProcessId, DWORD AMilliseconds = 20000);
// Every copy asked to quit with the program's own message, and waited for.
void QuitEveryCopy();

// No install, no entries, no settings, no copy running: where every test starts.
void CleanSlate();

} // namespace Installer
