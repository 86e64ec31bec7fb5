// A function that the DLL of a delayed import lacks (a Windows older than the program's): its
// first call shows a box naming the function and the DLL, and once the user has read it the
// program ends with a plain status, not as a crash.
#include "support/ChildProcess.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct TBoxSearch {
    DWORD ProcessId;
    HWND Found;
};

BOOL CALLBACK StopAtBox(HWND AWindow, LPARAM ASearch) {
    auto& search = *reinterpret_cast<TBoxSearch*>(ASearch);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    wchar_t name[16]{};
    GetClassNameW(AWindow, name, 16);
    if (owner == search.ProcessId && std::wstring(name) == L"#32770" && IsWindowVisible(AWindow)) {
        search.Found = AWindow;
        return FALSE;
    }
    return TRUE;
}

std::wstring TextOf(HWND AWindow) {
    wchar_t text[512]{};
    GetWindowTextW(AWindow, text, 512);
    return text;
}

TEST(MissingFunctionTest, TheBoxNamesWhatIsMissingAndTheProgramThenEndsWithoutACrash) {
    TChildProcess probe(L"\"" + HostPath(MISSING_FUNCTION_PROGRAM) + L"\"");
    ASSERT_TRUE(probe.Started());
    TBoxSearch search{probe.Process().dwProcessId, nullptr};
    for (int i = 0; i < 400 && !search.Found && probe.Ended(0) == -1; ++i, Sleep(50))
        EnumWindows(StopAtBox, reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.Found, nullptr) << "no box; the program's status: " << probe.Ended(0);
    const HWND box = search.Found;
    EXPECT_EQ(TextOf(box), L"Quillmere Tonelatch");
    const HWND message = GetDlgItem(box, 0xFFFF);
    ASSERT_NE(message, nullptr);
    const std::wstring text = TextOf(message);
    EXPECT_NE(text.find(L"TonelatchAbsentFunction"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"version.dll"), std::wstring::npos) << text;

    // The user presses OK.
    const HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    PostMessageW(ok, BM_CLICK, 0, 0);
    EXPECT_EQ(probe.Ended(20000), static_cast<long>(ERROR_PROC_NOT_FOUND))
        << "ended as a crash, or not at all, after the box";
}

} // namespace
