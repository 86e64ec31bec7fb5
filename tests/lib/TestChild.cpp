// Started by the ExecuteApp tests: "exit N" ends with code N, "sleep MS" sleeps that long first.
#include <windows.h>

#include <cwchar>
#include <cwctype>

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wcscmp(argv[1], L"sleep") == 0)
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    if (argc >= 3 && std::wcscmp(argv[1], L"exit") == 0)
        return static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    return 0;
}
