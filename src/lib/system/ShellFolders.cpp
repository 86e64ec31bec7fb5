/*
 * Finds the shell's special folders, the drives of chosen types and a drive's label. The named
 * folder functions each pass one CSIDL constant to FolderOf, which looks it up through
 * SpecialFolder and passes the path through WithBackslash. SpecialFolder itself returns the path
 * as the system gives it, or "" on failure, so callers that append a file name must know which of
 * the two they use.
 */
#include "lib/Lib.h"

#include "base/Handles.h"
#include "base/StringList.h"
#include "base/SystemText.h"
#include "base/TextRules.h"

#include <shlobj.h>

namespace {

std::wstring FolderOf(int AFolderID) {
    return TextRules::WithBackslash(TLib::SpecialFolder(AFolderID));
}

} // namespace

std::wstring TLib::SpecialFolder(int32_t AFolderID) {
    wchar_t path[MAX_PATH + 1] = {};
    // SHGFP_TYPE_CURRENT asks for the folder's present place, which the user may have moved, not
    // its default one.
    if (FAILED(SHGetFolderPathW(nullptr, AFolderID, nullptr, SHGFP_TYPE_CURRENT, path)))
        return L"";
    path[MAX_PATH] = L'\0';
    return path;
}

// CSIDL_DESKTOP names the root of the shell's namespace; DesktopDir asks for the folder on disk
// that holds the desktop's files.
std::wstring TLib::Desktop() {
    return FolderOf(CSIDL_DESKTOP);
}
std::wstring TLib::MyDocDir() {
    return FolderOf(CSIDL_PERSONAL);
}
std::wstring TLib::FavDir() {
    return FolderOf(CSIDL_FAVORITES);
}
std::wstring TLib::StartUpDir() {
    return FolderOf(CSIDL_STARTUP);
}
std::wstring TLib::RecentDir() {
    return FolderOf(CSIDL_RECENT);
}
std::wstring TLib::SendToDir() {
    return FolderOf(CSIDL_SENDTO);
}
std::wstring TLib::StartMenuDir() {
    return FolderOf(CSIDL_STARTMENU);
}
std::wstring TLib::DesktopDir() {
    return FolderOf(CSIDL_DESKTOPDIRECTORY);
}
std::wstring TLib::NetHoodDir() {
    return FolderOf(CSIDL_NETHOOD);
}
std::wstring TLib::FontsDir() {
    return FolderOf(CSIDL_FONTS);
}
std::wstring TLib::TemplateDir() {
    return FolderOf(CSIDL_TEMPLATES);
}
std::wstring TLib::AppDataDir() {
    return FolderOf(CSIDL_APPDATA);
}
std::wstring TLib::PrintHoodDir() {
    return FolderOf(CSIDL_PRINTHOOD);
}
std::wstring TLib::TmpInternetDir() {
    return FolderOf(CSIDL_INTERNET_CACHE);
}
std::wstring TLib::CookiesDir() {
    return FolderOf(CSIDL_COOKIES);
}
std::wstring TLib::HistoryDir() {
    return FolderOf(CSIDL_HISTORY);
}
// Shared by all users of the machine, unlike AppDataDir, which belongs to the current user.
std::wstring TLib::CommonAppData() {
    return FolderOf(CSIDL_COMMON_APPDATA);
}
std::wstring TLib::System() {
    return FolderOf(CSIDL_SYSTEM);
}
// Depends on the process: a 32-bit one on 64-bit Windows gets the x86 folder.
std::wstring TLib::ProgDir() {
    return FolderOf(CSIDL_PROGRAM_FILES);
}

// Returns how many drives match. ADrives may be null for the count alone; otherwise the roots are
// added after the lines it already holds.
int32_t TLib::GetDrives(TStringList* ADrives, TDriveTypes ADriveTypes) {
    // The roots come as "C:\\", "D:\\", ... each ended by a NUL, the list by a second one.
    const std::wstring roots = ReadSystemText(
        [](wchar_t* ABuffer, DWORD ASize) { return GetLogicalDriveStringsW(ASize, ABuffer); }, 1000);
    int32_t count = 0;
    for (size_t start = 0; start < roots.size();) {
        // For "C:\" NUL "D:\" NUL the first NUL is at 3, giving "C:\", and the next search starts
        // at 4. A last root without a NUL runs to the end of the text.
        size_t end = roots.find(L'\0', start);
        if (end == std::wstring::npos)
            end = roots.size();
        const std::wstring root = roots.substr(start, end - start);
        start = end + 1;
        if (root.empty())
            continue;
        const UINT type = GetDriveTypeW(root.c_str());
        // The types below DRIVE_REMOVABLE are "unknown" and "no such root". They are refused
        // before the cast, which relies on TDriveType having the system's numbers.
        if (type < DRIVE_REMOVABLE || type > DRIVE_RAMDISK ||
            !ADriveTypes.Contains(static_cast<TDriveType>(type)))
            continue;
        ++count;
        if (ADrives)
            ADrives->Add(TextRules::Trim(root));
    }
    return count;
}

// The system wants a root with its backslash, such as "C:\". An unlabelled volume and a failed
// call, as with an empty disc drive, both give "".
std::wstring TLib::GetVolumeName(const std::wstring& ADriveName) {
    wchar_t label[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(ADriveName.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                               0))
        return L"";
    label[MAX_PATH] = L'\0';
    return label;
}
