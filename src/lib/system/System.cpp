#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/ExecutablePath.h"
#include "base/StringList.h"
#include "base/SystemText.h"
#include "base/TextRules.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <lmcons.h>
#include <malloc.h>

namespace {

// The values the library determines once, when they are first asked for, and keeps to its end.
struct TStartupValues {
    std::wstring AppFolder;
    std::wstring AppName;
    std::wstring CommandInterpreter;

    TStartupValues() {
        const std::wstring path = RunningExecutablePath();
        const size_t slash = path.find_last_of(L"\\/");
        const std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
        AppFolder = TextRules::WithBackslash(slash == std::wstring::npos ? L"" : path.substr(0, slash + 1));
        AppName = TLib::CopyTo(fileName, L".");
        CommandInterpreter = EnvironmentVariable(L"ComSpec");
    }

    static std::wstring EnvironmentVariable(const wchar_t* AName) {
        return ReadSystemText(
            [&](wchar_t* ABuffer, DWORD ASize) { return GetEnvironmentVariableW(AName, ABuffer, ASize); },
            64);
    }
};

// Read once, by the first caller; never changed afterwards.
const TStartupValues& StartupValues() {
    static const TStartupValues values;
    return values;
}

} // namespace

const std::wstring& TLib::AppFolder() {
    return StartupValues().AppFolder;
}
const std::wstring& TLib::AppName() {
    return StartupValues().AppName;
}
const std::wstring& TLib::CommandInterpreter() {
    return StartupValues().CommandInterpreter;
}

std::wstring TLib::UserName() {
    wchar_t name[UNLEN + 1];
    DWORD length = UNLEN + 1;
    if (!GetUserNameW(name, &length) || length == 0)
        return L"";
    // The length counts the terminator.
    return std::wstring(name, length - 1);
}

std::wstring TLib::ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &length))
        return L"";
    return std::wstring(name, length);
}

uint32_t TLib::MemoryUsed() {
    // The C runtime's own heap walk: every block it handed out and has not taken back.
    uint64_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    }
    return static_cast<uint32_t>(used);
}

TTimer& TLib::CreateTimer(int32_t AInterval, bool AEnabled, TTimer::TNotifyEvent AOnTimerEvent) {
    TForm* owner = TForm::MainForm();
    if (!owner)
        throw Exception(L"No main form to own the timer");
    TTimer& timer = owner->Own(std::make_unique<TTimer>());
    timer.SetInterval(AInterval > 0 ? static_cast<uint32_t>(AInterval) : 0);
    timer.SetEnabled(AEnabled);
    timer.SetOnTimer(std::move(AOnTimerEvent));
    return timer;
}

void TLib::ClearList(TStringList& AList) {
    // The list holds its attached objects by counted references: each goes with its line.
    AList.Clear();
}

void TLib::ClearList(TList& AList) {
    AList.clear();
}
