/*
 * Adds, removes and looks up a value under the current user's Run key, whose commands Windows
 * starts at logon. The value is found by AName alone, so the three functions work together only
 * when given the same name.
 */
#include "lib/Lib.h"

#include "base/ExecutablePath.h"
#include "settings/P1Registry.h"

namespace {

const wchar_t KRunKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The running executable's full path in double quotes, a quote inside it doubled.
std::wstring QuotedExecutablePath() {
    // Without quotes Windows could cut a path at its first blank and try "C:\Program" for a
    // program under "C:\Program Files".
    std::wstring quoted = L"\"";
    for (wchar_t unit : RunningExecutablePath()) {
        quoted += unit;
        if (unit == L'"')
            quoted += unit;
    }
    return quoted + L"\"";
}

} // namespace

void TLib::StartWithWindows(const std::wstring& AName) {
    TP1Registry run(HKEY_CURRENT_USER, KRunKey, lrsAuto);
    run.WriteString(AName, QuotedExecutablePath());
}

void TLib::DontStartWithWindows(const std::wstring& AName) {
    TP1Registry run(HKEY_CURRENT_USER, KRunKey, lrsAuto);
    run.DeleteValue(AName);
}

bool TLib::WillStartWithWindows(const std::wstring& AName) {
    TP1Registry run(HKEY_CURRENT_USER, KRunKey, lrsAuto);
    // Only the name is looked up: a value that holds another path counts too.
    return run.ValueExists(AName);
}
