#include "support/HostPath.h"

#include "base/TextConversion.h"

#include <windows.h>

#include <algorithm>

std::wstring HostPath(const std::string& AUnixPath) {
    // Wine's own conversion; on Windows the path is a Windows path already.
    using TToDos = WCHAR*(CDECL*)(LPCSTR);
    const auto toDos = reinterpret_cast<TToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos)
        return FromUtf8(AUnixPath);
    WCHAR* dos = toDos(AUnixPath.c_str());
    if (!dos)
        return L"";
    std::wstring path(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}
