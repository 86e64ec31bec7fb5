#include "base/StartupTrace.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

// The trace file's name, read once; empty when tracing is off.
const std::wstring& TraceFile() {
    static const std::wstring name = [] {
        wchar_t value[MAX_PATH]{};
        // A result of MAX_PATH or more is the size needed for a name that did not fit; tracing
        // then stays off.
        const DWORD length = GetEnvironmentVariableW(L"TONELATCH_STARTUP_TRACE", value, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
    }();
    return name;
}

// The loader's notice of a DLL mapped into the process (ntdll's, declared here: the SDK's headers
// do not carry it).
struct TDllNotice {
    ULONG Flags;
    const UNICODE_STRING* FullDllName;
    const UNICODE_STRING* BaseDllName;
    void* DllBase;
    ULONG SizeOfImage;
};
constexpr ULONG KDllLoaded = 1;
using TDllNotification = VOID(CALLBACK*)(ULONG AReason, const TDllNotice* ANotice, void* AContext);
using TRegisterDllNotification = LONG(NTAPI*)(ULONG AFlags, TDllNotification AFunction, void* AContext,
                                             void** ACookie);

// DLLs loaded since the trace began, kept until the next step writes them. The loader calls with
// its lock held, where no file may be opened: the notice only fills a slot.
struct TLoadedDll {
    double Ms;
    wchar_t Name[64];
};
constexpr int KMaxLoaded = 128;
TLoadedDll GLoaded[KMaxLoaded];
std::atomic<int> GLoadedCount{0};
int GLoadedWritten = 0;

VOID CALLBACK DllLoaded(ULONG AReason, const TDllNotice* ANotice, void*) {
    if (AReason != KDllLoaded || !ANotice || !ANotice->BaseDllName)
        return;
    const int slot = GLoadedCount.load(std::memory_order_relaxed);
    if (slot >= KMaxLoaded)
        return;
    TLoadedDll& entry = GLoaded[slot];
    entry.Ms = MillisecondsSinceProcessCreation();
    const size_t length =
        std::min<size_t>(ANotice->BaseDllName->Length / sizeof(wchar_t), std::size(entry.Name) - 1);
    std::wmemcpy(entry.Name, ANotice->BaseDllName->Buffer, length);
    entry.Name[length] = L'\0';
    GLoadedCount.store(slot + 1, std::memory_order_release);
}

std::string Narrow(const wchar_t* AText) {
    std::string text;
    for (; *AText; ++AText)
        text += *AText < 0x80 ? static_cast<char>(*AText) : '?';
    return text;
}

// Whether the program's image names ADll in its import table: loaded by the system before the
// program's first line runs.
bool ImportedByImage(const std::string& ADll) {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return false;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry)
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), ADll.c_str()) == 0)
            return true;
    return false;
}

void WriteLoadedDlls(FILE* AFile) {
    const int count = GLoadedCount.load(std::memory_order_acquire);
    for (; GLoadedWritten < count; ++GLoadedWritten)
        std::fprintf(AFile, "%.1f dll %s\n", GLoaded[GLoadedWritten].Ms, Narrow(GLoaded[GLoadedWritten].Name).c_str());
}

bool LoadedLater(const std::string& AName) {
    const int count = GLoadedCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (_stricmp(Narrow(GLoaded[i].Name).c_str(), AName.c_str()) == 0)
            return true;
    return false;
}

// When the process ends: the DLLs loaded after the last step, and the modules that were in the
// process before its first step (the program's imports and what they import, in the loader's
// order). Listed then, so that the look costs no step its time.
double GFirstStepMs = 0;

void WriteModulesBeforeFirstStep() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    FILE* file = _wfopen(TraceFile().c_str(), L"a");
    if (file) {
        WriteLoadedDlls(file); // those loaded after the last step
        MODULEENTRY32W module{sizeof module};
        bool image = true; // the first module is the program itself
        for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
            const std::string name = Narrow(module.szModule);
            if (!image && !LoadedLater(name))
                std::fprintf(file, "%.1f dll %s (before entry%s)\n", GFirstStepMs, name.c_str(),
                             ImportedByImage(name) ? ", imported by the program" : "");
            image = false;
        }
        std::fclose(file);
    }
    CloseHandle(snapshot);
}

// From the first step on, the loader's notice of each DLL loaded later.
void BeginDllTrace(double AMs) {
    GFirstStepMs = AMs;
    if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
        if (const auto registerNotification = reinterpret_cast<TRegisterDllNotification>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrRegisterDllNotification")))) {
            void* cookie = nullptr;
            registerNotification(0, DllLoaded, nullptr, &cookie); // stays for the process's life
        }
    std::atexit(WriteModulesBeforeFirstStep);
}

} // namespace

double MillisecondsSinceProcessCreation() noexcept {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& ATime) {
        return (static_cast<unsigned long long>(ATime.dwHighDateTime) << 32) | ATime.dwLowDateTime;
    };
    // File times count units of 100 nanoseconds, 10000 to the millisecond: 25000 units give 2.5.
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

void StartupTrace(const char* AStep) noexcept {
    if (TraceFile().empty())
        return;
    const double ms = MillisecondsSinceProcessCreation();
    FILE* file = _wfopen(TraceFile().c_str(), L"a");
    if (!file)
        return;
    static bool begun = false;
    if (!begun) {
        begun = true;
        BeginDllTrace(ms);
    }
    WriteLoadedDlls(file);
    std::fprintf(file, "%.1f %s\n", ms, AStep);
    std::fclose(file);
}
