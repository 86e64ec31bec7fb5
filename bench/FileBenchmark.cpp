// Times the library's tree listing and file copy, for tools/bench.sh to set beside find and cp:
//   file_bench files FOLDER        lists every file below FOLDER with Files
//   file_bench copy SOURCE TARGET  copies one file with CopyFile
//   file_bench deep FOLDER         copies a deep tree with CopyFolder, then deletes the copy and
//                                  the tree with DeleteFolder
//   file_bench wide FOLDER         copies a wide tree with CopyFolder and with the system's xcopy,
//                                  three times each in turns; the medians and their ratio
//   file_bench copyfolder SOURCE TARGET
//                                  one CopyFolder, untimed (for counting the system calls it makes)
//   file_bench costs FOLDER        what one call of each kind a file copy makes costs, in a
//                                  folder that already holds 100 files
#include "base/StringList.h"
#include "lib/Lib.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <vector>

// The library's file functions carry these names; the system's are called by their W names.
#undef CopyFile

namespace {

double SecondsOf(const auto& AWork) {
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One search per folder and nothing else: the floor under any listing on this system.
int SystemSearchAlone(const std::wstring& AFolder) {
    int files = 0;
    std::vector<std::wstring> pending{AFolder};
    while (!pending.empty()) {
        const std::wstring folder = pending.back() + L"\\";
        pending.pop_back();
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (entry.cFileName[0] == L'.')
                continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                pending.push_back(folder + entry.cFileName);
            else
                ++files;
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    return files;
}

double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

// The system's own copier: xcopy with subfolders (empty ones too), hidden files, quietly.
bool XCopy(const std::wstring& ASource, const std::wstring& ADestination) {
    std::wstring command = L"xcopy.exe \"" + ASource + L"\" \"" + ADestination + L"\" /e /i /q /h /y";
    STARTUPINFOW startup{.cb = sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(startup.hStdOutput);
    if (!started)
        return false;
    DWORD code = 1;
    if (WaitForSingleObject(process.hProcess, 600000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

int Wide(const std::wstring& ATree) {
    std::vector<double> ours, system;
    bool allCopied = true;
    for (int run = 1; run <= 3; ++run) {
        const std::wstring copy = ATree + L"-copy", xcopy = ATree + L"-xcopy";
        bool copied = false;
        ours.push_back(SecondsOf([&] { copied = TLib::CopyFolder(ATree, copy, true); }));
        const uint32_t files = TLib::FileCount(copy, L"*", true);
        bool systemCopied = false;
        system.push_back(SecondsOf([&] { systemCopied = XCopy(ATree, xcopy); }));
        std::printf("run %d: CopyFolder %s %u files in %.3f s; xcopy %s in %.3f s\n", run,
                    copied ? "copied" : "FAILED", files, ours.back(), systemCopied ? "copied" : "FAILED",
                    system.back());
        allCopied = allCopied && copied && systemCopied;
        TLib::DeleteFolder(copy, true);
        TLib::DeleteFolder(xcopy, true);
    }
    std::printf("CopyFolder: median of 3 %.3f s; xcopy: median of 3 %.3f s\n", Median(ours), Median(system));
    std::printf("CopyFolder / xcopy time ratio: %.2f (aim: 1.3 or less)\n", Median(ours) / Median(system));
    return allCopied ? 0 : 1;
}

// Microseconds per call of AWork, over ACount calls.
void Cost(const char* AWhat, int ACount, const std::function<void(int)>& AWork) {
    const double seconds = SecondsOf([&] {
        for (int i = 0; i < ACount; ++i)
            AWork(i);
    });
    std::printf("  %-58s %8.1f us\n", AWhat, seconds / ACount * 1e6);
}

int Costs(const std::wstring& AFolder) {
    // An absolute folder (as bench.sh passes it), in long form as the walk uses it.
    const std::wstring folder = L"\\\\?\\" + AFolder + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < 100; ++i) {
        const HANDLE file = CreateFileW((folder + L"f" + std::to_wstring(i)).c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    constexpr int KCalls = 1000;
    std::printf("the cost of one call, in a folder of 100 files:\n");
    Cost("GetFileAttributesW, a name that exists", KCalls,
         [&](int) { GetFileAttributesW((folder + L"f50").c_str()); });
    Cost("GetFileAttributesW, a name that does not exist", KCalls,
         [&](int) { GetFileAttributesW((folder + L"missing").c_str()); });
    Cost("FindFirstFileExW + FindClose, one exact name", KCalls, [&](int) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileExW((folder + L"f50").c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, 0);
        FindClose(find);
    });
    Cost("CreateFileW to read + CloseHandle, a name that exists", KCalls, [&](int) {
        CloseHandle(CreateFileW((folder + L"f50").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    });
    Cost("CreateFileW CREATE_NEW + CloseHandle + DeleteFileW", KCalls, [&](int) {
        const std::wstring name = folder + L"new";
        CloseHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        DeleteFileW(name.c_str());
    });
    Cost("MoveFileExW to a new name, and back", KCalls / 2, [&](int) {
        MoveFileExW((folder + L"f50").c_str(), (folder + L"moved").c_str(), 0);
        MoveFileExW((folder + L"moved").c_str(), (folder + L"f50").c_str(), 0);
    });
    Cost("OutputDebugStringW", KCalls, [&](int) { OutputDebugStringW(L"TLib.CopyFile: a -> b"); });
    Cost("CreateGUIDAsString", KCalls, [&](int) { (void)TLib::CreateGUIDAsString(); });
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    const std::wstring mode = argv[1];
    if (mode == L"files") {
        TStringList files;
        const double seconds = SecondsOf([&] { TLib::Files(argv[2], L"*.*", files, true, true); });
        std::printf("Files: %d files in %.3f s\n", files.Count(), seconds);
        int found = 0;
        const double floor = SecondsOf([&] { found = SystemSearchAlone(argv[2]); });
        std::printf("the system's directory search alone: %d files in %.3f s\n", found, floor);
        return 0;
    }
    if (mode == L"copy" && argc == 4) {
        DeleteFileW(argv[3]);
        bool copied = false;
        const double seconds = SecondsOf([&] { copied = TLib::CopyFile(argv[2], argv[3]); });
        const double mebibytes = static_cast<double>(TLib::FileSize(argv[3])) / (1 << 20);
        std::printf("CopyFile: %s, %.0f MiB in %.3f s = %.1f MiB/s\n", copied ? "copied" : "FAILED",
                    mebibytes, seconds, mebibytes / seconds);
        return copied ? 0 : 1;
    }
    if (mode == L"wide")
        return Wide(argv[2]);
    if (mode == L"costs")
        return Costs(argv[2]);
    if (mode == L"copyfolder" && argc == 4)
        return TLib::CopyFolder(argv[2], argv[3], true) ? 0 : 1;
    if (mode == L"deep") {
        const std::wstring tree = argv[2], copy = tree + L"-copy";
        bool copied = false, deletedCopy = false, deletedTree = false;
        const double copying = SecondsOf([&] { copied = TLib::CopyFolder(tree, copy, true); });
        std::printf("CopyFolder: %s in %.3f s\n", copied ? "copied" : "FAILED", copying);
        const double deletingCopy = SecondsOf([&] { deletedCopy = TLib::DeleteFolder(copy, true); });
        std::printf("DeleteFolder of the copy: %s in %.3f s\n", deletedCopy ? "deleted" : "FAILED",
                    deletingCopy);
        const double deletingTree = SecondsOf([&] { deletedTree = TLib::DeleteFolder(tree, true); });
        std::printf("DeleteFolder of the tree: %s in %.3f s\n", deletedTree ? "deleted" : "FAILED",
                    deletingTree);
        return copied && deletedCopy && deletedTree ? 0 : 1;
    }
    return 2;
}
