// Times the library's tree listing and file copy, for tools/bench.sh to set beside find and cp:
//   file_bench files FOLDER        lists every file below FOLDER with Files
//   file_bench copy SOURCE TARGET  copies one file with CopyFile
//   file_bench deep FOLDER         copies a deep tree with CopyFolder, then deletes the copy and
//                                  the tree with DeleteFolder
#include "base/StringList.h"
#include "lib/Lib.h"

#include <chrono>
#include <cstdio>
#include <string>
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
