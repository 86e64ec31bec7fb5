#include "lib/Lib.h"

#include "base/Handles.h"
#include "base/Replaceable.h"
#include "lib/system/ProcessCompletion.h"

#include <shellapi.h>

using namespace LibDetail;

namespace {

NativeUInt SystemShellExecute(HWND AParent, const std::wstring& AVerb, const std::wstring& AFile,
                              const std::wstring& AParams, const std::wstring& AFolder, int AShowCommand) {
    return reinterpret_cast<NativeUInt>(
        ShellExecuteW(AParent, AVerb.c_str(), AFile.c_str(), AParams.c_str(), AFolder.c_str(), AShowCommand));
}

TReplaceable<TLib::TShellExecutor>& ShellExecutor() {
    static TReplaceable<TLib::TShellExecutor> executor(SystemShellExecute);
    return executor;
}

} // namespace

TLib::TShellExecutor TLib::SetShellExecutor(TShellExecutor AExecutor) {
    return ShellExecutor().Replace(std::move(AExecutor));
}

NativeUInt TLib::Execute(NativeUInt AHandle, const std::wstring& AApplication, const std::wstring& AParams,
                         const std::wstring& AWorkFolder, const std::wstring& AVerb, bool AShow) {
    // The shell may hand the request to COM-based extensions: it wants an apartment without OLE 1
    // DDE, released again whatever the outcome.
    TComInitialization com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    return ShellExecutor()(reinterpret_cast<HWND>(AHandle), AVerb, AApplication, AParams, AWorkFolder,
                           AShow ? SW_SHOWNORMAL : SW_HIDE);
}

NativeUInt TLib::Execute(NativeUInt AHandle, const std::wstring& AApplication, const std::wstring& AParams,
                         const std::wstring& AWorkFolder, const std::wstring& AVerb) {
    return Execute(AHandle, AApplication, AParams, AWorkFolder, AVerb, true);
}

int32_t TLib::ExecuteApp(const std::wstring& AApplication, const std::wstring& AArguments,
                         const std::wstring& AWorkFolder, bool AShow, bool AWaitForCompletion,
                         int32_t ATimeOut) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(AShow ? SW_SHOWNORMAL : SW_HIDE);
    // The blank stays also when there are no arguments; the system takes the program from the
    // command line, so the caller quotes a path with blanks.
    std::wstring commandLine = AApplication + L" " + AArguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                        AWorkFolder.empty() ? nullptr : AWorkFolder.c_str(), &startup, &process))
        return 0;
    const TUniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    if (!AWaitForCompletion)
        return 1;
    const int32_t result = WaitForProcessResult(process.hProcess, static_cast<DWORD>(ATimeOut));
    TerminateProcess(process.hProcess, 1);
    return result;
}

int32_t LibDetail::WaitForProcessResult(HANDLE AProcess, DWORD ATimeOut, const TProcessCalls& ACalls) {
    if (ACalls.Wait(AProcess, ATimeOut) != WAIT_OBJECT_0)
        return STILL_ACTIVE; // timed out, or the wait itself failed: not known to have ended
    DWORD exitCode = 0;
    if (!ACalls.ExitCode(AProcess, &exitCode))
        return STILL_ACTIVE;
    return static_cast<int32_t>(exitCode);
}
