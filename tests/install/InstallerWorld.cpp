/*
 * Runs the setup and uninstall programs as child processes and reads back the files, registry
 * entries, version numbers, shortcuts and windows they leave. Lookups report something absent as
 * an empty, false or null result, so a test can assert on it. Waits for the uninstaller's copy and
 * for Tonelatch poll snapshots of the system's process list, because those processes need not be
 * children of the test. CleanSlate ends processes first and deletes files and registry entries
 * afterwards, since Windows will not delete the image of a running program.
 */
#include "install/InstallerWorld.h"

#include "support/ChildProcess.h"
#include "support/HostPath.h"
#include "support/ProcessWindow.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Installer {

namespace {

// Widens each char by itself, which is right only for ASCII text such as the version numbers
// passed here.
std::wstring Wide(const char* AText) {
    return std::wstring(AText, AText + std::char_traits<char>::length(AText));
}

// HKEY is a pointer type, so a unique_ptr over its pointee can own one; the deleter is not run for
// a null key.
struct TKeyCloser {
    void operator()(HKEY AKey) const noexcept { RegCloseKey(AKey); }
};
using TKey = std::unique_ptr<std::remove_pointer_t<HKEY>, TKeyCloser>;

// Null stands for every failure, a missing key and a refused access alike, so callers test the
// result first.
TKey OpenKey(HKEY ARoot, const std::wstring& AKey, REGSAM AAccess = KEY_READ) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(ARoot, AKey.c_str(), 0, AAccess, &key) != ERROR_SUCCESS)
        return nullptr;
    return TKey(key);
}

struct THandleCloser {
    void operator()(HANDLE AHandle) const noexcept { CloseHandle(AHandle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

// Compares ordinally and without case, as Windows does with file names, whatever the user's
// language.
bool SameText(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), static_cast<int>(A.size()), B.c_str(), static_cast<int>(B.size()),
                                TRUE) == CSTR_EQUAL;
}

bool StartsWithText(const std::wstring& AText, const std::wstring& APrefix) {
    return AText.size() >= APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix);
}

std::wstring TempFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, path);
    return path;
}

// Processes whose image lies in the temporary folder: the uninstaller's running copy. With
// AEnd, each is ended (a test's clean-up after a failure that left one showing its window).
bool TempCopyRunning(bool AEnd = false) {
    const std::wstring temp = TempFolder();
    const THandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // Process32FirstW fails unless the first member holds the structure's size; the other members
    // become zero.
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The limited right is enough to ask for the image path. A process that has ended since
        // the snapshot, or may not be opened, is skipped.
        const THandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process)
            continue;
        wchar_t path[MAX_PATH * 2] = {};
        DWORD size = MAX_PATH * 2;
        if (!QueryFullProcessImageNameW(process.get(), 0, path, &size) || !StartsWithText(path, temp))
            continue;
        // A plain query stops at the first match. With AEnd the loop goes on through all the
        // matches and the result is false.
        if (!AEnd)
            return true;
        // A second handle is needed because the first has no right to end the process or wait for
        // it.
        if (const THandle ending{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)}) {
            TerminateProcess(ending.get(), 9);
            // TerminateProcess returns before the process is gone; the wait gives Windows time to
            // release the image file.
            WaitForSingleObject(ending.get(), 5000);
        }
    }
    return false;
}

// A folder and what is in it, depth bounded; what cannot be deleted is left (never retried).
void DeleteTree(const std::wstring& AFolder, int ADepth) {
    WIN32_FIND_DATAW found;
    // Past 64 levels no search is opened, which ends the recursion.
    const HANDLE search = ADepth > 64 ? INVALID_HANDLE_VALUE : FindFirstFileW((AFolder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName, path = AFolder + L"\\" + name;
            if (name == L"." || name == L"..")
                continue;
            // A junction or folder link has both attributes. It is not descended into, so files it
            // leads to outside the tree stay.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                DeleteTree(path, ADepth + 1);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it is closed before the folder is removed.
        FindClose(search);
    }
    // Succeeds only on an empty folder, so one file left behind keeps its parent folders too.
    RemoveDirectoryW(AFolder.c_str());
}

} // namespace

std::wstring SetupProgram() { return HostPath(SETUP_PROGRAM); }
std::wstring NextSetupProgram() { return HostPath(NEXT_SETUP_PROGRAM); }
std::wstring ReleaseProgram() { return HostPath(RELEASE_PROGRAM); }
std::wstring QuitIgnorerProgram() { return HostPath(QUIT_IGNORER_PROGRAM); }
std::wstring ProjectVersion() { return Wide(PROJECT_VERSION_TEXT); }
std::wstring NextVersion() { return Wide(NEXT_VERSION_TEXT); }

std::wstring KnownFolder(const GUID& AFolder) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(AFolder, KF_FLAG_DEFAULT, nullptr, &path)))
        result = path;
    // The shell wants this buffer freed even when the call failed; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return result;
}

std::wstring DefaultFolder() { return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tonelatch"; }
std::wstring StartMenuShortcut() { return KnownFolder(FOLDERID_Programs) + L"\\Tonelatch.lnk"; }

long RunSetup(const std::wstring& ASetup, const std::wstring& ASwitches, DWORD AMilliseconds) {
    // Only the program's path gets quotes here; a switch that needs them must bring its own.
    TChildProcess setup(L"\"" + ASetup + L"\" " + ASwitches);
    return setup.Started() ? setup.Ended(AMilliseconds) : -1;
}

long RunUninstall(const std::wstring& ACommandLine) {
    long code = -1;
    {
        TChildProcess first(ACommandLine);
        if (!first.Started())
            return -1;
        code = first.Ended(30000);
    }
    // The first process only starts the copy; the copy does the work.
    WaitForUninstallerCopy();
    // This code tells nothing about the copy's work; a test has to look at the files and registry
    // for that.
    return code;
}

void WaitForUninstallerCopy() {
    // 600 rounds of 50 ms make up the limit. Reaching it looks the same to the caller as the
    // copy's end.
    for (int i = 0; i < 600 && TempCopyRunning(); ++i)
        Sleep(50);
}

std::wstring TValue::Text() const {
    // Data holds raw bytes, two for each character: "ab" with its terminator is 6 bytes, so 3
    // characters, and the loop leaves 2. Registry text may end in no null or in several, hence a
    // loop.
    std::wstring text(reinterpret_cast<const wchar_t*>(Data.data()), Data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

DWORD TValue::Number() const {
    DWORD number = 0;
    // Data that is not exactly four bytes long gives 0, so a 0 alone does not show that the value
    // exists.
    if (Data.size() == sizeof number)
        std::copy(Data.begin(), Data.end(), reinterpret_cast<BYTE*>(&number));
    return number;
}

std::map<std::wstring, TValue> Values(const std::wstring& AKey) {
    std::map<std::wstring, TValue> values;
    const TKey key = OpenKey(HKEY_CURRENT_USER, AKey);
    if (!key)
        return values;
    for (DWORD index = 0;; ++index) {
        // A value name has at most 16383 characters, so any name fits with its terminator.
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        // Without a data buffer this call only reports the name, type and size; the second call
        // fetches the data.
        if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        TValue value{type, std::vector<BYTE>(size)};
        // The first call left the name's own length here. The second needs the buffer's size
        // again, or the name would not fit.
        nameLength = 16384;
        RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, value.Data.data(), &size);
        value.Data.resize(size);
        values[name] = value;
    }
    return values;
}

bool KeyExists(HKEY ARoot, const std::wstring& AKey) { return OpenKey(ARoot, AKey) != nullptr; }

// A missing key and a missing value both give nullopt. The type is not checked, and the name must
// match in case, unlike in the registry itself.
std::optional<std::wstring> ReadText(const std::wstring& AKey, const std::wstring& AName) {
    const auto values = Values(AKey);
    const auto found = values.find(AName);
    if (found == values.end())
        return std::nullopt;
    return found->second.Text();
}

void WriteText(const std::wstring& AKey, const std::wstring& AName, const std::wstring& AText) {
    HKEY key = nullptr;
    // Opens the key if it exists, leaving its other values alone, and otherwise creates it with
    // any missing parents.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, AKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create a key");
    const TKey owned(key);
    // The size is in bytes and includes the terminator: "yes" takes (3 + 1) * 2 = 8.
    RegSetValueExW(key, AName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(AText.c_str()),
                   static_cast<DWORD>((AText.size() + 1) * sizeof(wchar_t)));
}

std::vector<std::wstring> TonelatchUninstallKeys() {
    std::vector<std::wstring> found;
    const TKey root = OpenKey(HKEY_CURRENT_USER, KUninstallRoot);
    if (!root)
        return found;
    for (DWORD index = 0;; ++index) {
        // Key names have at most 255 characters, so 256 leaves room for the terminator.
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(root.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Goes by the display name and not the key's name, so an entry written under some other
        // key is found too.
        const auto displayName = ReadText(std::wstring(KUninstallRoot) + L"\\" + name, L"DisplayName");
        if (displayName && displayName->find(L"Tonelatch") != std::wstring::npos)
            found.push_back(name);
    }
    return found;
}

bool FileExists(const std::wstring& APath) {
    const DWORD attributes = GetFileAttributesW(APath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& APath) {
    const DWORD attributes = GetFileAttributesW(APath.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file that cannot be opened gives the same empty result as a file of no bytes.
std::vector<BYTE> FileBytes(const std::wstring& APath) {
    const THandle file(CreateFileW(APath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    std::vector<BYTE> bytes;
    if (file.get() == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(file.get(), &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

std::wstring FileVersion(const std::wstring& APath) {
    DWORD ignored = 0;
    std::vector<BYTE> block(GetFileVersionInfoSizeW(APath.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(APath.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        return L"";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block "\" is the fixed version structure. The pointer leads into block, so it is
    // not freed and must not outlive it.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return L"";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

// COM must be initialized on the calling thread, as the fixture's SetUp does. The link is read but
// not resolved, so its target need not exist.
std::wstring ShortcutTarget(const std::wstring& ALink) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
        return L"";
    std::wstring target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(ALink.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

std::vector<TRunning> RunningCopies() {
    std::vector<TRunning> copies;
    const THandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (!SameText(entry.szExeFile, L"Tonelatch.exe"))
            continue;
        TRunning copy{entry.th32ProcessID, L""};
        // A copy that cannot be opened is still listed, with an empty Path, so the number of
        // copies stays right.
        if (const THandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID)}) {
            wchar_t path[MAX_PATH * 2] = {};
            DWORD size = MAX_PATH * 2;
            if (QueryFullProcessImageNameW(process.get(), 0, path, &size))
                copy.Path = path;
        }
        copies.push_back(copy);
    }
    return copies;
}

HWND MainWindowOf(DWORD AProcessId, DWORD AMilliseconds) {
    // Looks before it sleeps, so a limit of 0 means one look and 2000 means 41 looks with 40
    // sleeps between them.
    for (DWORD waited = 0;; waited += 50, Sleep(50)) {
        if (const HWND found = WindowOfProcess(AProcessId, L"TonelatchMainForm")) {
            // Its message loop runs: it can be asked things now.
            DWORD_PTR answer = 0;
            // WM_NULL does nothing, but is answered only once the window's thread handles
            // messages. The result is not checked: after 20 s without an answer the window is
            // returned all the same.
            SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer);
            return found;
        }
        if (waited >= AMilliseconds)
            return nullptr;
    }
}

void QuitEveryCopy() {
    // The same text gives the same message number in every process of the session, so this must
    // match the program's own text exactly.
    const UINT quit = RegisterWindowMessageW(L"Quillmere.Tonelatch.Quit");
    for (const TRunning& copy : RunningCopies()) {
        // Opened before the message is posted, so the handle still means this process even if it
        // ends and its id is reused.
        const THandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, copy.ProcessId));
        if (const HWND window = MainWindowOf(copy.ProcessId, 2000))
            PostMessageW(window, quit, 0, 0);
        if (process && WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(process.get(), 9); // the test's own clean-up, never the installer's way
    }
}

void CleanSlate() {
    TempCopyRunning(true);
    QuitEveryCopy();
    // C:\Apps is where the previous-folder tests install. It is deleted whole, so nothing else may
    // be kept there.
    for (const std::wstring& folder : {DefaultFolder(), std::wstring(L"C:\\Apps")})
        DeleteTree(folder, 0);
    DeleteFileW(StartMenuShortcut().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, KUninstallKey);
    // The settings key lies below this one and goes with it.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quillmere");
    // Other programs have their entries in the Run key, so only the one value is deleted.
    if (const TKey run = OpenKey(HKEY_CURRENT_USER, KRunKey, KEY_SET_VALUE))
        RegDeleteValueW(run.get(), KRunValue);
}

} // namespace Installer
