/*
 * Asks the 64-bit system programs for registry values and environment variables, so that tests can
 * compare them with what this process sees. A query runs reg.exe or cmd.exe through the Sysnative
 * path, turns the captured bytes into text, splits it into lines and picks out the one that names
 * the value.
 */
#include "support/Wow64.h"

#include "support/CommandOutput.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

std::wstring FromConsoleText(const std::string& AText) {
    // An empty text returns early because MultiByteToWideChar treats a length of 0 as an error.
    if (AText.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_OEMCP, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, AText.data(), static_cast<int>(AText.size()), text.data(), length);
    return text;
}

std::vector<std::wstring> LinesOf(const std::wstring& AText) {
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < AText.size();) {
        size_t end = AText.find(L'\n', start);
        if (end == std::wstring::npos)
            end = AText.size();
        std::wstring line = AText.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::wstring NativeOutput(const std::wstring& AProgram, const std::wstring& AArguments) {
    unsigned long code = 0;
    // The exit code is dropped; callers see a failed query as output without a matching line.
    return FromConsoleText(
        RunAndCapture(L"\"" + NativeSystemProgram(AProgram.c_str()) + L"\" " + AArguments, code));
}

} // namespace

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

bool Wow64RunExpected() {
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"TONELATCH_WINE32_PREFIX", value, 16);
    // For a value that does not fit, the length is the size needed, so 16 or more must not be used
    // to read the buffer.
    return length < 16 && std::wstring(value, length) == L"wow64";
}

std::wstring NativeSystemProgram(const wchar_t* AName) {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows, length < MAX_PATH ? length : 0) + L"\\Sysnative\\" + AName;
}

// reg.exe prints each value as "    NAME    TYPE    DATA" below the key's name.
std::optional<std::wstring> NativeRegistryValue(const std::wstring& AKey, const std::wstring& AName) {
    const std::wstring output = NativeOutput(
        L"reg.exe", L"query \"" + AKey + L"\" " + (AName.empty() ? L"/ve" : L"/v \"" + AName + L"\""));
    const std::wstring shownName = AName.empty() ? L"(Default)" : AName;
    for (const std::wstring& line : LinesOf(output)) {
        // In "    Flag    REG_DWORD    0x1" the gap before the type is at 8, so the name is the 4
        // characters from 4; the next gap, at 21, puts the data at 25.
        const size_t type = line.find(L"    REG_");
        if (line.rfind(L"    ", 0) != 0 || type == std::wstring::npos || type < 4)
            continue;
        if (_wcsicmp(line.substr(4, type - 4).c_str(), shownName.c_str()) != 0)
            continue;
        const size_t data = line.find(L"    ", type + 4);
        return data == std::wstring::npos ? L"" : line.substr(data + 4);
    }
    return std::nullopt;
}

// "set NAME" lists every variable whose name begins with NAME, as "NAME=VALUE".
std::wstring NativeEnvironment(const std::wstring& AName) {
    for (const std::wstring& line : LinesOf(NativeOutput(L"cmd.exe", L"/c set " + AName))) {
        const size_t equals = line.find(L'=');
        // Asking for PATH also lists PATHEXT, so the whole name must match.
        if (equals != std::wstring::npos && _wcsicmp(line.substr(0, equals).c_str(), AName.c_str()) == 0)
            return line.substr(equals + 1);
    }
    return L"";
}
