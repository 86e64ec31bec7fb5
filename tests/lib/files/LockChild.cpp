// Holds a file open without sharing until told to let go: "lock_child FILE READY-EVENT
// RELEASE-EVENT [range]". Sets the first event once the file is held, and ends when the second is
// set (or after a minute). With "range" the file is shared for reading and writing, and only its
// second half is locked.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    const bool range = argc >= 5 && lstrcmpW(argv[4], L"range") == 0;
    const HANDLE file =
        CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, range ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    if (range) {
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        OVERLAPPED from{};
        from.Offset = static_cast<DWORD>(size.QuadPart / 2);
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, 0, &from))
            return 5;
    }
    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release)
        return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    CloseHandle(file);
    return 0;
}
