/*
 * Creates temporary files under fresh GUID names and waits until files can be opened for writing
 * with nobody else holding them. The folder wait lists the files of the tree and runs the
 * single-file wait on each in turn. No handle outlives its call, so a successful wait reserves
 * nothing.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/StringList.h"
#include "base/SystemText.h"
#include "base/TextRules.h"
#include "lib/files/FileSystem.h"

#include <algorithm>

// The library's file functions carry these names; the system's are called by their W names.
#undef DeleteFile
#undef GetTempFileName

using namespace LibDetail;

std::wstring TLib::GetTempDirectory() {
    return ReadSystemText([](wchar_t* ABuffer, DWORD ASize) { return GetTempPathW(ASize, ABuffer); }, 255);
}

std::wstring TLib::GetTempFileName(const std::wstring& APath, const std::wstring& AExt, bool ADelete) {
    std::wstring extension = AExt;
    // Every dot goes, not just a leading one: ".tar.gz" becomes "targz".
    extension.erase(std::remove(extension.begin(), extension.end(), L'.'), extension.end());
    if (TextRules::IsBlank(extension))
        extension = L"tmp";
    // The folder as the system's own calls take it, unless given in long form.
    const std::wstring folder =
        WithBackslash(DestinationPath(TextRules::IsBlank(APath) ? GetTempDirectory() : APath));
    std::wstring name;
    do
        name = CreateGUIDAsString() + L"." + extension;
    while (FileExists(folder + name, false));

    ForceFolders(folder);
    // CREATE_NEW settles the race that the search above cannot: if another process took the name
    // meanwhile, this fails and raises instead of overwriting. A folder that could not be made
    // shows up here too.
    TUniqueHandle file(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        throw EInOutError(L"I/O error " + std::to_wstring(GetLastError()));
    // Released first so that the handle is not closed twice, and closed before the delete, which
    // an open unshared handle would block.
    if (!CloseHandle(file.release()))
        throw EInOutError(L"I/O error " + std::to_wstring(GetLastError()));
    if (ADelete)
        DeleteFile(folder + name);
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    return folder + name;
}

bool TLib::WaitForExclusiveFileAccess(const std::wstring& AFileName, uint32_t ATimeOut) {
    const DWORD start = GetTickCount();
    for (;;) {
        const TUniqueHandle file(CreateFileW(AFileName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() != INVALID_HANDLE_VALUE)
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. A timeout of 0 means one attempt.
        if (ATimeOut == 0 || GetTickCount() - start > ATimeOut)
            return false;
        // Gives way to other threads between attempts without waiting for a time slice.
        Sleep(0);
    }
}

bool TLib::WaitForExclusiveFolderAccess(const std::wstring& AFolderName) {
    const DWORD attributes = GetFileAttributesW(AFolderName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !IsDirectory(attributes))
        return false;
    TStringList files;
    // The result is ignored because an empty folder gives false, yet counts as accessible.
    Files(AFolderName, L"*.*", files, true, true);
    for (int i = 0; i < files.Count(); ++i) {
        if (!WaitForExclusiveFileAccess(files.Strings(i), 1000))
            return false;
    }
    return true;
}
