/*
 * Builds and removes real files and folders for tests, and watches system state that tests can't
 * see through the library itself. A tree is created under a unique temporary root and deleted by
 * an iterative walk when its object goes. A lock is held by a child process, with one named event
 * reporting that it is ready and another telling it to leave. Debug output is collected by an
 * exception handler that reaches its object through a single global pointer, so one collector at a
 * time is supported. The last function lists Recycle Bin items through the shell's COM interfaces.
 */
#include "lib/files/FileTree.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <memory>

#include <string>
#include <vector>

// Process id and counter keep trees apart, both between test programs running together and within
// one. Process ids are reused, so a leftover folder of the same name is removed first.
TFileTree::TFileTree(const std::wstring& AName) {
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    FRoot = std::wstring(temp) + L"tonelatch-" + AName + L"-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter) + L"\\";
    Remove(FRoot);
    CreateDirectoryW(FRoot.c_str(), nullptr);
}

TFileTree::~TFileTree() {
    Remove(FRoot);
}

// CreateDirectoryW makes one level at a time, so the path grows part by part: "a\b" creates "a\",
// then "a\b\". A part that exists already just makes that call fail, which is harmless. The
// attributes go to the deepest folder, and an empty name yields the root.
std::wstring TFileTree::Folder(const std::wstring& ARelative, DWORD AAttributes) const {
    std::wstring path = FRoot;
    size_t start = 0;
    while (start < ARelative.size()) {
        size_t end = ARelative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = ARelative.size();
        path += ARelative.substr(start, end - start) + L"\\";
        CreateDirectoryW(path.c_str(), nullptr);
        start = end + 1;
    }
    if (AAttributes)
        SetFileAttributesW(path.c_str(), AAttributes);
    return path;
}

std::wstring TFileTree::File(const std::wstring& ARelative, const std::string& AContent,
                             DWORD AAttributes) const {
    const size_t slash = ARelative.rfind(L'\\');
    if (slash != std::wstring::npos)
        Folder(ARelative.substr(0, slash));
    const std::wstring path = FRoot + ARelative;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, AContent.data(), static_cast<DWORD>(AContent.size()), &written, nullptr);
    CloseHandle(file);
    // Set after writing and closing, so a read-only bit can't get in the way of the content.
    if (AAttributes)
        SetFileAttributesW(path.c_str(), AAttributes);
    return path;
}

// Sharing for writing lets a file be read while another handle writes to it. The marker text tells
// a file that can't be opened from an empty one.
std::string TFileTree::Read(const std::wstring& APath) {
    const HANDLE file = CreateFileW(APath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<unreadable>";
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool TFileTree::Exists(const std::wstring& APath) {
    return GetFileAttributesW(APath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The path in long form, so that odd names ("x.", "NUL") and any depth are reached as they are.
std::wstring LongPath(const std::wstring& APath) {
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    if (APath.rfind(L"\\\\?\\", 0) == 0)
        return APath;
    wchar_t full[32768];
    // The prefix turns off the system's path normalisation, so the path must be absolute before it
    // is added.
    const DWORD length = GetFullPathNameW(APath.c_str(), 32768, full, nullptr);
    return L"\\\\?\\" + std::wstring(full, length);
}

// DeleteFileW refuses read-only files. Other bits stay: archive plus read-only, 0x21, becomes
// 0x20.
void ClearBits(const std::wstring& APath, DWORD AAttributes) {
    SetFileAttributesW(APath.c_str(), AAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                           FILE_ATTRIBUTE_SYSTEM));
}

} // namespace

void TFileTree::Remove(const std::wstring& APath) {
    std::wstring root = LongPath(APath);
    // With a trailing backslash a link would be resolved to its target, and the joins below would
    // produce double separators, which the long form doesn't collapse.
    while (!root.empty() && root.back() == L'\\')
        root.pop_back();
    const DWORD attributes = GetFileAttributesW(root.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    ClearBits(root, attributes);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(root.c_str());
        return;
    }
    // Depth first without recursion: a folder is removed once everything below it went.
    struct TPending {
        std::wstring Path;
        bool Listed;
    };
    // A link starts out as already listed, so it is removed itself and its target's content is
    // left alone.
    std::vector<TPending> pending{{root, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0}};
    while (!pending.empty()) {
        // Each real folder is met twice: first it is listed and its subfolders go on top of it,
        // then, once they are popped, it is empty and can be removed. For root\a\b.txt the order
        // is b.txt, a, root.
        if (pending.back().Listed) {
            RemoveDirectoryW(pending.back().Path.c_str());
            pending.pop_back();
            continue;
        }
        pending.back().Listed = true;
        // A copy, because push_back below may move the vector's elements and leave a reference
        // dangling.
        const std::wstring folder = pending.back().Path;
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        // The folder is already marked as listed, so the next round tries to remove it and pops
        // it; the loop can't hang here.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            ClearBits(path, entry.dwFileAttributes);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(path.c_str());
            else
                pending.push_back({path, (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        } while (FindNextFileW(find, &entry));
        // An open search handle would keep the folder from being removed.
        FindClose(find);
    }
}

// Sets both bits on a probe file and reads them back; losing either one gives false. The probe is
// deleted again so that it doesn't show up in the caller's tree.
bool HiddenAttributesSurvive(const TFileTree& ATree) {
    const std::wstring probe =
        ATree.File(L"attribute-probe", "", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const DWORD attributes = GetFileAttributesW(probe.c_str());
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) &&
           (attributes & FILE_ATTRIBUTE_SYSTEM);
}

TLockedFile::TLockedFile(const std::wstring& AFileName, bool AOneRange) {
    static int counter = 0;
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    const std::wstring readyName = L"Local\\TonelatchLockReady-" + suffix;
    FReleaseName = L"Local\\TonelatchLockRelease-" + suffix;
    // Both events are manual-reset and exist before the child starts, so a signal stays set
    // however late the other side looks.
    FReady = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    FRelease = CreateEventW(nullptr, TRUE, FALSE, FReleaseName.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    // Keeps everything up to the last backslash: "C:\t\tests.exe" gives "C:\t\lock_child.exe".
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"lock_child.exe";
    // The quotes keep paths with spaces in one piece. The string must be writable, since
    // CreateProcessW may change its command line buffer.
    std::wstring commandLine = L"\"" + program + L"\" \"" + AFileName + L"\" " + readyName + L" " +
                               FReleaseName + (AOneRange ? L" range" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return;
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    // Waiting on the process as well ends the wait early if the child exits without signalling.
    // Just the ready event, at index 0, counts as held; an exit or 30 seconds of silence does not.
    const HANDLE either[2] = {FReady, FProcess};
    FHeld = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
}

// Waits for the child's exit, up to 30 seconds, because that is when the system has closed its
// file handle. Calling it again is harmless, as the destructor does after an explicit call.
void TLockedFile::Release() {
    if (FRelease)
        SetEvent(FRelease);
    if (FProcess)
        WaitForSingleObject(FProcess, 30000);
    FHeld = false;
}

TLockedFile::~TLockedFile() {
    Release();
    for (HANDLE handle : {FProcess, FReady, FRelease}) {
        if (handle)
            CloseHandle(handle);
    }
}

namespace {

// The system passes no user pointer to the handler, so the static Catch finds its object here. It
// is set before the handler is registered and cleared after it is removed.
TDebugOutput* GDebugOutput = nullptr;

} // namespace

TDebugOutput::TDebugOutput() {
    GDebugOutput = this;
    FHandler = AddVectoredExceptionHandler(1, Catch);
}

TDebugOutput::~TDebugOutput() {
    RemoveVectoredExceptionHandler(FHandler);
    GDebugOutput = nullptr;
}

// Observes without handling: every path continues the search, so the output takes its normal
// course.
LONG CALLBACK TDebugOutput::Catch(EXCEPTION_POINTERS* AException) {
    const EXCEPTION_RECORD& record = *AException->ExceptionRecord;
    constexpr DWORD KNarrow = 0x40010006, KWide = 0x4001000A;
    if (!GDebugOutput || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // The length includes the terminating zero, so "ab" arrives as 3 and 2 characters are kept.
    const auto length = static_cast<size_t>(record.ExceptionInformation[0]);
    if (record.ExceptionCode == KWide) {
        const auto* text = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
        GDebugOutput->FLines.emplace_back(text, length > 0 ? length - 1 : 0);
    } else if (record.ExceptionCode == KNarrow) {
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        const std::string narrow(text, length > 0 ? length - 1 : 0);
        // One wide character per byte is enough room; multi-byte characters need fewer, and the
        // resize cuts the string to the count converted.
        std::wstring wide(narrow.size(), L'\0');
        wide.resize(
            static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                                    wide.data(), static_cast<int>(wide.size()))));
        // The wide form is passed on as narrow text too; keep one line per call.
        if (GDebugOutput->FLines.empty() || GDebugOutput->FLines.back() != wide)
            GDebugOutput->FLines.push_back(wide);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Any failure on the way to the folder yields an empty list, which looks the same as an empty bin.
std::vector<std::wstring> RecycleBinNames() {
    using Microsoft::WRL::ComPtr;
    std::vector<std::wstring> names;
    ComPtr<IShellFolder> desktop, folder;
    ComPtr<IEnumIDList> items;
    PIDLIST_ABSOLUTE parsed = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) ||
        FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &parsed)))
        return names;
    const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> bin(parsed, CoTaskMemFree);
    // EnumObjects can return S_FALSE, a success code, without an enumerator, so it is compared
    // with S_OK instead of tested with FAILED.
    if (FAILED(desktop->BindToObject(bin.get(), nullptr, IID_PPV_ARGS(&folder))) ||
        folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) !=
            S_OK)
        return names;
    PITEMID_CHILD next = nullptr;
    while (items->Next(1, &next, nullptr) == S_OK) {
        // Each item id belongs to the caller and is freed at the end of its round, even when its
        // name can't be read and is skipped.
        const std::unique_ptr<ITEMID_CHILD, decltype(&CoTaskMemFree)> item(next, CoTaskMemFree);
        STRRET name{};
        wchar_t* text = nullptr;
        if (SUCCEEDED(folder->GetDisplayNameOf(item.get(), SHGDN_INFOLDER, &name)) &&
            SUCCEEDED(StrRetToStrW(&name, item.get(), &text))) {
            names.push_back(text);
            CoTaskMemFree(text);
        }
    }
    return names;
}
