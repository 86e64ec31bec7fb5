#pragma once

// A registry key of the test's own below HKEY_CURRENT_USER (or another root), removed afterwards,
// and Wine's own reg.exe to look at it from outside.
#include "support/CommandOutput.h"

#include <windows.h>

#include <string>

class TRegistryTestKey {
public:
    explicit TRegistryTestKey(const std::wstring& AName, HKEY ARoot = HKEY_CURRENT_USER)
        : FRoot(ARoot),
          FPath(L"Software\\TonelatchTests\\" + AName + L"-" + std::to_wstring(GetCurrentProcessId())) {
        RegDeleteTreeW(FRoot, FPath.c_str());
    }
    TRegistryTestKey(const TRegistryTestKey&) = delete;
    TRegistryTestKey& operator=(const TRegistryTestKey&) = delete;
    ~TRegistryTestKey() { RegDeleteTreeW(FRoot, FPath.c_str()); }

    // Without a leading backslash, relative to the root.
    const std::wstring& Path() const noexcept { return FPath; }
    std::wstring Absolute() const { return L"\\" + FPath; }
    bool Exists(const std::wstring& ASubPath = L"") const {
        HKEY key = nullptr;
        const std::wstring path = ASubPath.empty() ? FPath : FPath + L"\\" + ASubPath;
        if (RegOpenKeyExW(FRoot, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // "reg query <key> /v <name>": the type and data columns of the value's line, e.g.
    // "REG_DWORD 0xfffffffb"; empty when reg.exe finds no such value.
    std::wstring Query(const std::wstring& AName, const std::wstring& ASubPath = L"") const {
        unsigned long code = 0;
        const std::string output = RunAndCapture(
            L"reg.exe query \"" + RootName() + L"\\" + Full(ASubPath) + L"\" /v \"" + AName + L"\"", code);
        // reg.exe writes through the console's (OEM) code page.
        std::wstring text(output.size(), L'\0');
        text.resize(static_cast<size_t>(MultiByteToWideChar(CP_OEMCP, 0, output.data(),
                                                            static_cast<int>(output.size()), text.data(),
                                                            static_cast<int>(text.size()))));
        size_t line = text.find(L"    " + AName + L"    ");
        if (code != 0 || line == std::wstring::npos)
            return L"";
        line += 8 + AName.size();
        const size_t end = text.find_first_of(L"\r\n", line);
        std::wstring rest = text.substr(line, end - line);
        const size_t gap = rest.find(L"    ");
        if (gap != std::wstring::npos)
            rest = rest.substr(0, gap) + L" " + rest.substr(gap + 4);
        return rest;
    }

    // "reg add <key> /v <name> /t <type> /d <data> /f"; true when reg.exe succeeded.
    bool Add(const std::wstring& AName, const std::wstring& AType, const std::wstring& AData) const {
        unsigned long code = 0;
        RunAndCapture(L"reg.exe add \"" + RootName() + L"\\" + FPath + L"\" /v \"" + AName + L"\" /t " +
                          AType + L" /d \"" + AData + L"\" /f",
                      code);
        return code == 0;
    }

private:
    std::wstring Full(const std::wstring& ASubPath) const {
        return ASubPath.empty() ? FPath : FPath + L"\\" + ASubPath;
    }
    std::wstring RootName() const { return FRoot == HKEY_LOCAL_MACHINE ? L"HKLM" : L"HKCU"; }

    HKEY FRoot;
    std::wstring FPath;
};
