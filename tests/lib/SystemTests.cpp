// The machine, the user, the processes, the program's own file and the shell's folders, checked
// against the Wine prefix the tests run in and against the system's other ways of telling.
#include "base/Exception.h"
#include "base/Handles.h"
#include "base/StringList.h"
#include "lib/Lib.h"
#include "support/CommandOutput.h"
#include "support/Wow64.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring OwnFolder() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring Environment(const wchar_t* AName) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(AName, value, 1024);
    return length < 1024 ? std::wstring(value, length) : L"";
}

std::wstring FromUtf8Text(const std::string& AText) {
    std::wstring text(AText.size(), L'\0');
    text.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()),
                                                text.data(), static_cast<int>(text.size()))));
    return text;
}

// A folder of the test's own below the temporary folder, removed with what it holds.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::wstring& AName) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        FPath = std::wstring(temp) + AName + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(FPath.c_str(), nullptr);
    }
    ~TScratchFolder() {
        for (const std::wstring& file : FFiles)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(FPath.c_str());
    }
    // A copy of one of the test programs under a new name.
    std::wstring CopyOf(const std::wstring& AProgram, const std::wstring& AName) {
        const std::wstring target = FPath + AName;
        CopyFileW((OwnFolder() + AProgram).c_str(), target.c_str(), FALSE);
        FFiles.push_back(target);
        return target;
    }
    const std::wstring& Path() const noexcept { return FPath; }

private:
    std::wstring FPath;
    std::vector<std::wstring> FFiles;
};

// A program started for the test and ended when the test is over.
class TRunningProgram {
public:
    explicit TRunningProgram(const std::wstring& APath) {
        std::wstring commandLine = L"\"" + APath + L"\" sleep 60000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(APath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &process)) {
            FProcess.reset(process.hProcess);
            CloseHandle(process.hThread);
            FId = process.dwProcessId;
        }
    }
    ~TRunningProgram() {
        if (FProcess) {
            TerminateProcess(FProcess.get(), 0);
            WaitForSingleObject(FProcess.get(), 10000);
        }
    }
    DWORD Id() const noexcept { return FId; }

private:
    TUniqueHandle FProcess;
    DWORD FId = 0;
};

TEST(StartupValuesTest, FolderNameAndInterpreterOfTheRunningProgram) {
    EXPECT_EQ(TLib::AppFolder(), OwnFolder());
    EXPECT_EQ(TLib::AppName(), L"lib_tests");
    EXPECT_EQ(TLib::CommandInterpreter(), Environment(L"ComSpec"));
    EXPECT_FALSE(TLib::CommandInterpreter().empty()) << "Wine sets ComSpec";
}

TEST(StartupValuesTest, TheNameEndsAtTheFirstDot) {
    TScratchFolder folder(L"tonelatch-startup");
    const std::wstring program = folder.CopyOf(L"system_child.exe", L"my.app.exe");
    unsigned long code = 0;
    const std::wstring output = FromUtf8Text(RunAndCapture(L"\"" + program + L"\"", code));
    ASSERT_EQ(code, 0u) << output;
    EXPECT_EQ(output, folder.Path() + L"\r\nmy\r\n" + Environment(L"ComSpec") + L"\r\n");
}

TEST(MachineTest, UserAndComputerNameAreTheOnesWineSetsForTheSession) {
    EXPECT_EQ(TLib::UserName(), Environment(L"USERNAME"));
    EXPECT_EQ(TLib::ComputerName(), Environment(L"COMPUTERNAME"));
    EXPECT_FALSE(TLib::UserName().empty());
}

TEST(MachineTest, MemoryUsedFollowsTheHeapNotTheWorkingSet) {
    constexpr size_t KBlock = 8u << 20;
    const uint32_t before = TLib::MemoryUsed();
    void* block = std::malloc(KBlock);
    ASSERT_NE(block, nullptr);
    const uint32_t holding = TLib::MemoryUsed();
    // Never touched, so the working set hardly grows; the allocator counts it all the same.
    EXPECT_GE(holding - before, KBlock);
    EXPECT_LT(holding - before, KBlock + (1u << 20));
    std::free(block);
    EXPECT_LT(TLib::MemoryUsed(), holding - KBlock / 2);
}

TEST(ProcessesTest, TheListHoldsEveryProcessTheSystemCounts) {
    TStringList processes;
    processes.Add(L"left over");
    TLib::Processes(&processes);
    EXPECT_EQ(processes.IndexOf(L"left over"), -1) << "the list is cleared first";
    EXPECT_NE(processes.IndexOf(L"lib_tests.exe"), -1);

    // Wine's tasklist.exe is a stub that lists nothing, so the system's other count of
    // processes serves as the reference: every process it names is in the list, by file name.
    std::vector<DWORD> ids(4096);
    DWORD bytes = 0;
    ASSERT_TRUE(EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes));
    ids.resize(bytes / sizeof(DWORD));
    int named = 0;
    for (DWORD id : ids) {
        const TUniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        wchar_t path[MAX_PATH];
        DWORD length = MAX_PATH;
        if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &length))
            continue;
        const std::wstring name = std::wstring(path).substr(std::wstring(path).find_last_of(L'\\') + 1);
        EXPECT_NE(processes.IndexOf(name), -1) << testing::PrintToString(name);
        ++named;
    }
    EXPECT_GE(named, 2) << "this program and Wine's own services";
}

TEST(ProcessesTest, WithoutAListItRaises) {
    try {
        TLib::Processes(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), L"Process list not assigned");
    }
}

// The three queries match in three ways: the whole name ignoring case the locale's way, the
// whole name ignoring only the case of a-z, and the file-name part of a path ignoring a-z case.
TEST(ProcessesTest, TheThreeQueriesMatchInTheirOwnWays) {
    TScratchFolder folder(L"tonelatch-processes");
    const std::wstring sleeper = folder.CopyOf(L"test_child.exe", L"tl_sleeper.exe");
    const std::wstring swedish = folder.CopyOf(L"test_child.exe", L"\u00e4rlig.exe");
    const TRunningProgram first(sleeper), second(sleeper), third(swedish);
    ASSERT_NE(first.Id(), 0u);
    ASSERT_NE(third.Id(), 0u);

    EXPECT_EQ(TLib::ProcessCount(L"TL_SLEEPER.EXE"), 2);
    EXPECT_EQ(TLib::ProcessCount(sleeper), 0) << "a path is no process name";
    EXPECT_EQ(TLib::ProcessCount(L"tl_sleeper"), 0) << "the whole name";
    EXPECT_TRUE(TLib::IsProcessLoaded(L"Tl_Sleeper.exe"));
    EXPECT_FALSE(TLib::IsProcessLoaded(sleeper));
    const NativeUInt found = TLib::GetProcessesHandle(L"C:\\elsewhere\\TL_SLEEPER.exe");
    EXPECT_TRUE(found == first.Id() || found == second.Id()) << found;
    EXPECT_EQ(TLib::GetProcessesHandle(L"tl_sleeper"), 0u);

    // Only the locale-aware comparison folds the case of "\u00e4".
    EXPECT_TRUE(TLib::IsProcessLoaded(L"\u00c4RLIG.EXE"));
    EXPECT_EQ(TLib::ProcessCount(L"\u00c4RLIG.EXE"), 0);
    EXPECT_EQ(TLib::ProcessCount(L"\u00e4RLIG.EXE"), 1);
    EXPECT_EQ(TLib::GetProcessesHandle(L"\u00c4rlig.exe"), 0u);
    EXPECT_EQ(TLib::GetProcessesHandle(folder.Path() + L"\u00e4RLIG.exe"), third.Id());
}

class TTestForm : public TForm {
public:
    TTestForm() : TForm(L"Tonelatch.TestForm", {120, 80}) {}
};

void PumpMessagesFor(DWORD AMilliseconds, const std::function<bool()>& ADone) {
    const DWORD start = GetTickCount();
    while (!ADone() && GetTickCount() - start < AMilliseconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

TEST(CreateTimerTest, FiresOnTheGuiThreadAndGoesWithTheMainForm) {
    ASSERT_EQ(TForm::MainForm(), nullptr);
    EXPECT_THROW(TLib::CreateTimer(10, true, [](TObject&) {}), Exception) << "no main form to own it";

    auto form = std::make_unique<TTestForm>();
    ASSERT_EQ(TForm::MainForm(), form.get());
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    std::vector<DWORD> threads;
    TObject* sender = nullptr;
    TTimer& timer = TLib::CreateTimer(15, true, [alive, &threads, &sender](TObject& ASender) {
        threads.push_back(GetCurrentThreadId());
        sender = &ASender;
    });
    alive.reset();
    EXPECT_EQ(timer.Interval(), 15u);
    PumpMessagesFor(10000, [&] { return threads.size() >= 3; });
    ASSERT_GE(threads.size(), 3u);
    for (DWORD thread : threads)
        EXPECT_EQ(thread, GetCurrentThreadId());
    EXPECT_EQ(sender, static_cast<TObject*>(&timer));

    form.reset();
    EXPECT_TRUE(watch.expired()) << "the timer and its handler went with the form";
    EXPECT_EQ(TForm::MainForm(), nullptr);
}

TEST(CreateTimerTest, ADisabledTimerWaitsUntilEnabled) {
    TTestForm form;
    int ticks = 0;
    TTimer& timer = TLib::CreateTimer(10, false, [&ticks](TObject&) { ++ticks; });
    PumpMessagesFor(200, [] { return false; });
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    PumpMessagesFor(10000, [&] { return ticks > 0; });
    EXPECT_GT(ticks, 0);
}

class TCountedObject : public TObject {
public:
    explicit TCountedObject(int& AFreed) : FFreed(AFreed) {}
    ~TCountedObject() override { ++FFreed; }

private:
    int& FFreed;
};

TEST(ClearListTest, AStringListFreesItsObjectsAndAListOnlyForgets) {
    int freed = 0;
    TStringList lines;
    for (const wchar_t* text : {L"one", L"two", L"three"})
        lines.Add(text, std::make_shared<TCountedObject>(freed));
    TLib::ClearList(lines);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(freed, 3);

    int a = 1, b = 2;
    TList references{&a, &b};
    TLib::ClearList(references);
    EXPECT_TRUE(references.empty());
    EXPECT_EQ(a + b, 3) << "the items themselves are untouched";
}

TEST(AppFileTest, VersionIsTheFixedFileVersionInFourParts) {
    EXPECT_EQ(TLib::GetAppVersion(OwnFolder() + L"system_child.exe"), L"1.2.0.345");
    EXPECT_EQ(TLib::GetAppVersion(), L"") << "this program has no version resource";
    EXPECT_EQ(TLib::GetAppVersion(OwnFolder() + L"no such program.exe"), L"");
    EXPECT_EQ(TLib::GetAppVersion(L""), L"");
}

TEST(AppFileTest, DateOfFoldersHiddenFilesAndMissingOnes) {
    TScratchFolder folder(L"tonelatch-appdate");
    const std::wstring hidden = folder.CopyOf(L"test_child.exe", L"hidden.exe");
    SetFileAttributesW(hidden.c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    const std::wstring year = TLib::GetAppDate(hidden, L"yyyy");
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(year.size(), 4u) << testing::PrintToString(year);
    EXPECT_EQ(TLib::GetAppDate(TLib::RemoveTrailingBackslash(folder.Path()), L"yyyy").size(), 4u);
    EXPECT_EQ(TLib::GetAppDate(folder.Path() + L"missing.exe", L"yyyy"), L"Ok\u00e4nt");
    EXPECT_EQ(TLib::GetAppDate(L"", L""), L"Ok\u00e4nt");
    EXPECT_EQ(TLib::GetAppDate().size(), 19u) << "yyyy-mm-dd hh:mm:ss of this program";
}

// Each folder function against the folder the prefix's environment names, and the folder is
// really there.
TEST(ShellFoldersTest, TheFolderFunctionsResolveToThePrefixsFolders) {
    const std::wstring profile = Environment(L"USERPROFILE") + L"\\";
    const std::wstring windows = Environment(L"windir") + L"\\";
    struct TRow {
        const char* Name;
        std::wstring (*Function)();
        std::wstring Expected;
    };
    const TRow rows[] = {
        {"Desktop", TLib::Desktop, profile + L"Desktop\\"},
        {"DesktopDir", TLib::DesktopDir, profile + L"Desktop\\"},
        {"MyDocDir", TLib::MyDocDir, profile + L"Documents\\"},
        {"AppDataDir", TLib::AppDataDir, Environment(L"APPDATA") + L"\\"},
        {"StartMenuDir", TLib::StartMenuDir, Environment(L"APPDATA") + L"\\Microsoft\\Windows\\Start Menu\\"},
        {"StartUpDir", TLib::StartUpDir,
         Environment(L"APPDATA") + L"\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\"},
        {"SendToDir", TLib::SendToDir, Environment(L"APPDATA") + L"\\Microsoft\\Windows\\SendTo\\"},
        {"CommonAppData", TLib::CommonAppData, Environment(L"ProgramData") + L"\\"},
        {"ProgDir", TLib::ProgDir, Environment(L"ProgramFiles") + L"\\"},
        {"FontsDir", TLib::FontsDir, windows + L"Fonts\\"},
        {"System", TLib::System, windows + L"system32\\"},
    };
    for (const TRow& row : rows) {
        const std::wstring folder = row.Function();
        EXPECT_EQ(_wcsicmp(folder.c_str(), row.Expected.c_str()), 0)
            << row.Name << ": " << testing::PrintToString(folder) << " "
            << testing::PrintToString(row.Expected);
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << row.Name;
    }
    // The rest end in a backslash whether or not Wine resolves them.
    for (auto function : {TLib::FavDir, TLib::RecentDir, TLib::NetHoodDir, TLib::TemplateDir,
                          TLib::PrintHoodDir, TLib::TmpInternetDir, TLib::CookiesDir, TLib::HistoryDir})
        EXPECT_EQ(function().back(), L'\\');
    EXPECT_EQ(TLib::SpecialFolder(CSIDL_APPDATA), Environment(L"APPDATA")) << "no backslash added";
    EXPECT_EQ(TLib::SpecialFolder(0x7F), L"") << "no such folder";
}

// A 32-bit program on 64-bit Windows gets the folders the system gives 32-bit programs: the user's
// and the common ones as a 64-bit process has them, "Program Files (x86)" for ProgDir, and
// System32 for System (redirected to SysWOW64 for its own file access). The system's own answers
// are the 64-bit command interpreter's environment.
TEST(ShellFoldersTest, OnSixtyFourBitWindowsTheFoldersAreTheOnesTheSystemGivesThirtyTwoBitPrograms) {
    SKIP_UNLESS_WOW64();
    const std::wstring profile = NativeEnvironment(L"USERPROFILE") + L"\\",
                       appData = NativeEnvironment(L"APPDATA") + L"\\",
                       windows = NativeEnvironment(L"SystemRoot") + L"\\",
                       programs = NativeEnvironment(L"ProgramFiles"),
                       programsX86 = NativeEnvironment(L"ProgramFiles(x86)");
    ASSERT_GT(profile.size(), 1u) << "the 64-bit cmd.exe gave no USERPROFILE";
    ASSERT_FALSE(programsX86.empty()) << "a 64-bit process has no ProgramFiles(x86)";
    ASSERT_NE(_wcsicmp(programs.c_str(), programsX86.c_str()), 0) << "one Program Files for both";
    struct TRow {
        const char* Name;
        std::wstring (*Function)();
        std::wstring Expected;
    };
    const TRow rows[] = {
        {"Desktop", TLib::Desktop, profile + L"Desktop\\"},
        {"DesktopDir", TLib::DesktopDir, profile + L"Desktop\\"},
        {"MyDocDir", TLib::MyDocDir, profile + L"Documents\\"},
        {"AppDataDir", TLib::AppDataDir, appData},
        {"StartMenuDir", TLib::StartMenuDir, appData + L"Microsoft\\Windows\\Start Menu\\"},
        {"StartUpDir", TLib::StartUpDir, appData + L"Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\"},
        {"SendToDir", TLib::SendToDir, appData + L"Microsoft\\Windows\\SendTo\\"},
        {"CommonAppData", TLib::CommonAppData, NativeEnvironment(L"ProgramData") + L"\\"},
        {"ProgDir", TLib::ProgDir, programsX86 + L"\\"},
        {"FontsDir", TLib::FontsDir, windows + L"Fonts\\"},
        {"System", TLib::System, windows + L"system32\\"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(_wcsicmp(row.Function().c_str(), row.Expected.c_str()), 0)
            << row.Name << ": " << testing::PrintToString(row.Function()) << " "
            << testing::PrintToString(row.Expected);
}

TEST(DrivesTest, TheDrivesOfThePrefixByType) {
    // The test prefix maps C: to its own folder and Z: to a scratch folder, both fixed drives.
    TStringList drives;
    drives.Add(L"kept");
    const int32_t all = TLib::GetDrives(&drives, {dtRemovable, dtFixed, dtRemote, dtCDRom, dtRamdisk});
    EXPECT_EQ(all, drives.Count() - 1);
    EXPECT_EQ(drives.Strings(0), L"kept") << "the list is not cleared";
    EXPECT_NE(drives.IndexOf(L"C:\\"), -1);
    EXPECT_NE(drives.IndexOf(L"Z:\\"), -1);

    int fixed = 0;
    for (int i = 1; i < drives.Count(); ++i)
        fixed += GetDriveTypeW(drives.Strings(i).c_str()) == DRIVE_FIXED ? 1 : 0;
    EXPECT_EQ(TLib::GetDrives(nullptr, {dtFixed}), fixed);
    EXPECT_EQ(TLib::GetDrives(nullptr, {dtUnknown, dtNotMounted}), 0);
    EXPECT_EQ(TLib::GetDrives(nullptr, {}), 0);
}

TEST(DrivesTest, TheVolumeNameIsWhatCmdsVolShows) {
    unsigned long code = 0;
    const std::string vol = RunAndCapture(L"cmd.exe /c vol C:", code);
    const std::wstring label = TLib::GetVolumeName(L"C:\\");
    if (vol.find("has no label") != std::string::npos)
        EXPECT_EQ(label, L"");
    else
        EXPECT_NE(vol.find(" is " + std::string(label.begin(), label.end())), std::string::npos) << vol;
    EXPECT_EQ(TLib::GetVolumeName(L"Q:\\nowhere\\"), L"");
}

} // namespace

namespace {

struct TDialogSearch {
    std::wstring TitlePart;
    HWND Found = nullptr;
};

BOOL CALLBACK FindOwnDialog(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TDialogSearch*>(ASearch);
    DWORD process = 0;
    GetWindowThreadProcessId(AWindow, &process);
    wchar_t title[256] = {}, className[64] = {};
    GetWindowTextW(AWindow, title, 256);
    GetClassNameW(AWindow, className, 64);
    if (process == GetCurrentProcessId() && std::wstring(className) == L"#32770" &&
        std::wstring(title).find(search.TitlePart) != std::wstring::npos) {
        search.Found = AWindow;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForOwnDialog(const std::wstring& ATitlePart, DWORD AMilliseconds) {
    TDialogSearch search{ATitlePart};
    for (DWORD waited = 0; waited < AMilliseconds && !search.Found; waited += 50) {
        EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.Found)
            Sleep(50);
    }
    return search.Found;
}

TEST(FilePropertiesDialogTest, OpensTheShellsDialogAndReturnsAtOnce) {
    TLib::FilePropertiesDialog(OwnFolder() + L"test_child.exe");
    // Back here while the dialog is still to come or still open.
    const HWND dialog = WaitForOwnDialog(L"test_child.exe", 15000);
    ASSERT_NE(dialog, nullptr) << "no Properties dialog for the file";
    EXPECT_TRUE(IsWindow(dialog));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 200 && IsWindow(dialog); ++i)
        Sleep(50);
    EXPECT_FALSE(IsWindow(dialog)) << "Cancel closes it";
}

TEST(FilePropertiesDialogTest, AMissingFileOpensNothingAndSaysNothing) {
    TLib::FilePropertiesDialog(OwnFolder() + L"no such file.exe");
    EXPECT_EQ(WaitForOwnDialog(L"no such file", 1500), nullptr);
}

} // namespace
