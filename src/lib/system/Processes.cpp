/*
 * Lists the running processes by name and answers questions about them. ForEachProcess walks a
 * system snapshot and the visitor decides when to stop; Processes fills a list from it, which
 * IsProcessLoaded and ProcessCount then search, while GetProcessesHandle walks the snapshot itself
 * because it needs the id. Each call takes a fresh snapshot, so two calls may see different
 * processes.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/StringList.h"
#include "base/TextRules.h"

#include <tlhelp32.h>

namespace {

// Calls AVisit with every entry of a snapshot of the process list, in the snapshot's order, until
// it returns false.
template <typename TVisit> void ForEachProcess(TVisit AVisit) {
    const TUniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // The name is terminated within its array, whatever the system wrote.
        entry.szExeFile[MAX_PATH - 1] = L'\0';
        if (!AVisit(entry))
            return;
    }
}

// Compares by the user's locale, ignoring case; ProcessCount and GetProcessesHandle use
// SameTextAscii instead. The lengths are passed, so no terminator is needed.
bool SameTextLocale(const std::wstring& A, const std::wstring& B) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                          B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}

TStringList RunningProcesses() {
    TStringList processes;
    TLib::Processes(&processes);
    return processes;
}

} // namespace

void TLib::Processes(TStringList* AProcesses) {
    if (!AProcesses)
        throw Exception(L"Process list not assigned");
    // Earlier lines go first, so a failed snapshot leaves an empty list.
    AProcesses->Clear();
    ForEachProcess([&](const PROCESSENTRY32W& AEntry) {
        // Add runs once per process, which lets ProcessCount count several copies of one program.
        AProcesses->Add(TextRules::NamePartOf(AEntry.szExeFile));
        return true;
    });
}

bool TLib::IsProcessLoaded(const std::wstring& AProcessName) {
    const TStringList processes = RunningProcesses();
    for (int i = 0; i < processes.Count(); ++i) {
        // The name is compared as given, whereas GetProcessesHandle first reduces it with
        // NamePartOf.
        if (SameTextLocale(processes.Strings(i), AProcessName))
            return true;
    }
    return false;
}

int32_t TLib::ProcessCount(const std::wstring& AProcessName) {
    const TStringList processes = RunningProcesses();
    int32_t count = 0;
    for (int i = 0; i < processes.Count(); ++i) {
        if (TextRules::SameTextAscii(processes.Strings(i), AProcessName))
            ++count;
    }
    return count;
}

NativeUInt TLib::GetProcessesHandle(const std::wstring& AProcessName) {
    const std::wstring sought = TextRules::NamePartOf(AProcessName);
    NativeUInt found = 0;
    ForEachProcess([&](const PROCESSENTRY32W& AEntry) {
        if (!TextRules::SameTextAscii(TextRules::NamePartOf(AEntry.szExeFile), sought))
            return true;
        // The result is the process id, not an open handle: there is nothing to close, and
        // functions that want a handle need OpenProcess first. The first match in snapshot order
        // wins; 0 means none was found.
        found = AEntry.th32ProcessID;
        return false;
    });
    return found;
}
