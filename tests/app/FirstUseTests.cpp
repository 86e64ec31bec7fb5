// The program loads what its start does not need at first use: the session notifications'
// library once its start-up is done, the accessibility layer and OLE automation with the first
// screen-reader question. Each is checked on the real program, through the way it is reached,
// with the start-up trace telling what was loaded when.
#include "base/Handles.h"
#include "support/ChildProcess.h"
#include "support/HostPath.h"
#include "ui/TrayIcon.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>
#include <wtsapi32.h>
#include <wrl/client.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Microsoft::WRL::ComPtr;

// An environment variable set for the children started while the object lives.
class TEnvironmentSetting {
public:
    TEnvironmentSetting(const wchar_t* AName, const std::wstring& AValue) : FName(AName) {
        wchar_t old[1024]{};
        const DWORD length = GetEnvironmentVariableW(AName, old, 1024);
        if (length > 0 && length < 1024)
            FOld = old;
        SetEnvironmentVariableW(AName, AValue.c_str());
    }
    TEnvironmentSetting(const TEnvironmentSetting&) = delete;
    TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;
    ~TEnvironmentSetting() { SetEnvironmentVariableW(FName, FOld ? FOld->c_str() : nullptr); }

private:
    const wchar_t* FName;
    std::optional<std::wstring> FOld;
};

// The trace of one start: the time of each step and of each DLL loaded.
struct TTrace {
    std::map<std::string, double> Steps, Dlls;
    bool Has(const std::string& AStep) const { return Steps.count(AStep) > 0; }
};

TTrace ReadTrace(const std::wstring& AFile) {
    TTrace trace;
    std::ifstream file{std::filesystem::path(AFile)};
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        double ms = 0;
        std::string rest;
        if (!(fields >> ms) || !std::getline(fields >> std::ws, rest))
            continue;
        if (rest.rfind("dll ", 0) == 0) {
            // A DLL loaded before the program's first line (an import) carries that step's time.
            std::string name = rest.substr(4);
            name = name.substr(0, name.find(" (before entry"));
            for (char& c : name)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            trace.Dlls.emplace(name, ms);
        } else {
            trace.Steps.emplace(rest, ms);
        }
    }
    return trace;
}

struct TWindowSearch {
    DWORD ProcessId;
    const wchar_t* ClassName;
    const wchar_t* Text;
    HWND Found;
};

BOOL CALLBACK StopAtWindow(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TWindowSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    wchar_t name[64]{}, text[64]{};
    GetClassNameW(AWindow, name, 64);
    GetWindowTextW(AWindow, text, 64);
    if (owner == search.ProcessId && _wcsicmp(name, search.ClassName) == 0 &&
        (!search.Text || std::wstring(text) == search.Text)) {
        search.Found = AWindow;
        return FALSE;
    }
    return TRUE;
}

// The real program started with a trace file, ended with a quit message to its thread.
class TTracedStart {
public:
    TTracedStart()
        : FTraceFile(TraceFileName()), FRemoved(DeleteFileW(FTraceFile.c_str())),
          FTrace(L"TONELATCH_STARTUP_TRACE", FTraceFile),
          FChild(L"\"" + HostPath(TONELATCH_PROGRAM) + L"\"") {}
    TTracedStart(const TTracedStart&) = delete;
    TTracedStart& operator=(const TTracedStart&) = delete;
    ~TTracedStart() {
        if (FChild.Started()) {
            PostThreadMessageW(FChild.Process().dwThreadId, WM_QUIT, 0, 0);
            FChild.Ended(10000);
        }
        DeleteFileW(FTraceFile.c_str());
    }

    bool Started() const noexcept { return FChild.Started(); }
    const TChildProcess& Child() const noexcept { return FChild; }

    HWND Window(const wchar_t* AClassName, const wchar_t* AText = nullptr, HWND AParent = nullptr) const {
        TWindowSearch search{FChild.Process().dwProcessId, AClassName, AText, nullptr};
        if (AParent)
            EnumChildWindows(AParent, StopAtWindow, reinterpret_cast<LPARAM>(&search));
        else
            EnumWindows(StopAtWindow, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }

    // The main window once its start-up is done (the trace's last step written), or null.
    HWND Finished() const {
        HWND window = nullptr;
        for (int i = 0; i < 400 && !window; ++i, Sleep(50))
            window = Window(L"TonelatchMainForm");
        DWORD_PTR answer = 0;
        if (!window || !SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer))
            return nullptr;
        for (int i = 0; i < 400; ++i, Sleep(50))
            if (Trace().Has("main window"))
                return window;
        return nullptr;
    }

    TTrace Trace() const { return ReadTrace(FTraceFile); }

    // Ends the program as the user's Quit does; the trace is complete afterwards.
    bool End() const {
        PostThreadMessageW(FChild.Process().dwThreadId, WM_QUIT, 0, 0);
        return FChild.Ended(10000) == 0;
    }

private:
    static std::wstring TraceFileName() {
        wchar_t folder[MAX_PATH]{};
        GetTempPathW(MAX_PATH, folder);
        return std::wstring(folder) + L"tonelatch-first-use-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    }

    std::wstring FTraceFile;
    bool FRemoved;
    TEnvironmentSetting FTrace;
    TChildProcess FChild;
};

TEST(FirstUseTest, NothingLoadedAtFirstUseComesBeforeTheIconAndTheSessionIsRegisteredAfterIt) {
    TTracedStart start;
    ASSERT_TRUE(start.Started());
    const HWND window = start.Finished();
    ASSERT_NE(window, nullptr) << "the program's start-up did not finish";
    const TTrace idle = start.Trace();
    // The registration for the session's news went through the library loaded at that call.
    ASSERT_TRUE(idle.Dlls.count("wtsapi32.dll")) << "the session notifications were never registered";
    EXPECT_LE(idle.Dlls.at("wtsapi32.dll"), idle.Steps.at("main window"));
    EXPECT_FALSE(idle.Dlls.count("comctl32.dll")) << "the common controls are loaded by an idle program";

    // The session's news (Wine sends none: posted as the system would) is answered afterwards.
    ASSERT_TRUE(PostMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0));
    Sleep(500);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) << "still answering";
    EXPECT_EQ(WaitForSingleObject(start.Child().Process().hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The program's imports are listed when it ends: none of these may be among them.
    ASSERT_TRUE(start.End());
    const TTrace trace = start.Trace();
    ASSERT_TRUE(trace.Has("icon added") && trace.Has("devices listed"));
    const double icon = trace.Steps.at("icon added");
    for (const char* dll :
         {"ole32.dll", "combase.dll", "wtsapi32.dll", "oleaut32.dll", "dwmapi.dll", "comctl32.dll", "oleacc.dll"}) {
        if (trace.Dlls.count(dll)) {
            EXPECT_GT(trace.Dlls.at(dll), icon) << dll << " was loaded before the icon was added";
        }
    }
    // COM came with the first look at the devices.
    ASSERT_TRUE(trace.Dlls.count("ole32.dll")) << "COM was never loaded";
    EXPECT_LE(trace.Dlls.at("ole32.dll"), trace.Steps.at("devices listed"));
}

TEST(FirstUseTest, TheFirstScreenReaderQuestionIsAnsweredThroughTheLibrariesLoadedForIt) {
    // A question from another process is marshalled through COM; the private 32-bit Wine here
    // never answers one (the call waits for good), the system's 64-bit Wine does. In-process
    // questions, which every build answers, are in AccessibilityTests.
    if (sizeof(void*) == 4)
        GTEST_SKIP() << "another process's accessibility question needs the 64-bit Wine here";
    TTracedStart start;
    ASSERT_TRUE(start.Started());
    const HWND window = start.Finished();
    ASSERT_NE(window, nullptr) << "the program's start-up did not finish";
    const HWND about = start.Window(L"Button", L"About", window);
    ASSERT_NE(about, nullptr) << "no About button in the main window";
    EXPECT_FALSE(start.Trace().Dlls.count("oleacc.dll")) << "nobody asked yet";

    // Asked from this process, as a screen reader asks: the program answers its first question.
    const TComInitialization apartment;
    ComPtr<IAccessible> object;
    ASSERT_HRESULT_SUCCEEDED(AccessibleObjectFromWindow(about, static_cast<DWORD>(OBJID_CLIENT),
                                                        __uuidof(IAccessible),
                                                        reinterpret_cast<void**>(object.GetAddressOf())));
    ASSERT_TRUE(object);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    ASSERT_HRESULT_SUCCEEDED(object->get_accName(self, &name));
    EXPECT_STREQ(name ? name : L"", L"About");
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    ASSERT_HRESULT_SUCCEEDED(object->get_accRole(self, &role));
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    object.Reset();
    ASSERT_TRUE(start.End());
    EXPECT_TRUE(start.Trace().Dlls.count("oleacc.dll")) << "answered through the accessibility layer";
}

// The shell sends a click to the icon's window whenever the user makes it, also in the moment
// after Quit while the program removes its icon, when the window it would show is gone.
TEST(FirstUseTest, AClickOnTheIconJustAfterQuitLetsTheProgramEnd) {
    for (const DWORD delayMs : {0u, 2u, 5u}) {
        TTracedStart start;
        ASSERT_TRUE(start.Started());
        ASSERT_NE(start.Finished(), nullptr) << "the program's start-up did not finish";
        const HWND icon = start.Window(L"TonelatchTrayIcon");
        ASSERT_NE(icon, nullptr);
        PostThreadMessageW(start.Child().Process().dwThreadId, WM_QUIT, 0, 0);
        Sleep(delayMs);
        SendNotifyMessageW(icon, TTrayIcon::KCallbackMessage, 1, MAKELPARAM(WM_LBUTTONDOWN, 1));
        EXPECT_EQ(start.Child().Ended(10000), 0) << "a click " << delayMs << " ms after Quit";
    }
}

} // namespace
