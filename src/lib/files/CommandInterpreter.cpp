/*
 * Builds a command line for a program and its arguments, runs it hidden and returns its exit code.
 * Each argument is first quoted for the program's own parser, then the joined line is escaped for
 * the interpreter, which removes that second layer before the program starts. An argument with a
 * percent sign skips both the second layer and the interpreter. Either way the line ends up in the
 * same job-bound run.
 */
#include "lib/files/CommandInterpreter.h"

#include "base/Handles.h"
#include "lib/Lib.h"
#include "lib/system/ProcessCompletion.h"

#include <windows.h>

#include <string_view>

using namespace LibDetail;

namespace {

// A process started hidden and suspended inside a job that ends every process in it when the
// job's last handle closes, then let go; its result once it ended or the time ran out.
int32_t RunInJob(std::wstring ACommandLine, const std::wstring& AWorkFolder, int32_t ATimeOut) {
    const TUniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return 0;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    // Suspended, so that the process is in the job before its first instruction; a child it
    // started earlier would stay outside. The command line is a copy of our own because
    // CreateProcessW may write to the buffer.
    if (!CreateProcessW(nullptr, ACommandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                        AWorkFolder.empty() ? nullptr : AWorkFolder.c_str(), &startup, &process))
        return 0;
    const TUniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
        // Not in the job yet, so closing the job would not end it and it would stay suspended.
        TerminateProcess(process.hProcess, 1);
        return 0;
    }
    ResumeThread(process.hThread);
    const int32_t result = WaitForProcessResult(process.hProcess, static_cast<DWORD>(ATimeOut));
    // Whatever the interpreter left running goes too, and is gone before its files are cleared.
    TerminateJobObject(job.get(), 1);
    // Ending a job does not wait for its processes, so their count is polled, for about two
    // seconds at most (100 times 20 ms).
    for (int i = 0; i < 100; ++i) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                       sizeof accounting, nullptr) ||
            accounting.ActiveProcesses == 0)
            break;
        Sleep(20);
    }
    return result;
}

} // namespace

std::wstring LibDetail::SystemCommandInterpreter() {
    const std::wstring& comSpec = TLib::CommandInterpreter();
    if (!comSpec.empty() && GetFileAttributesW(comSpec.c_str()) != INVALID_FILE_ATTRIBUTES)
        return comSpec;
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"";
    return std::wstring(system, length) + L"\\cmd.exe";
}

// For example, in a\"b one backslash stands before the quote, so 1 * 2 + 1 = 3 backslashes are
// written and then the quote.
std::wstring LibDetail::QuoteArgument(const std::wstring& AArgument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t unit : AArgument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only right before a quote.
        quoted.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += unit;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring LibDetail::LiteralForCmd(const std::wstring& ACommandLine) {
    std::wstring literal;
    for (wchar_t unit : ACommandLine) {
        // Quotes are escaped too, since carets inside an open quote would be kept as text: "a&b"
        // becomes ^"a^&b^".
        if (std::wstring_view(L"()%!^\"<>&|").find(unit) != std::wstring_view::npos)
            literal += L'^';
        literal += unit;
    }
    return literal;
}

int32_t LibDetail::RunThroughCommandInterpreter(const std::wstring& AInterpreter,
                                                const std::vector<std::wstring>& AArguments,
                                                const std::wstring& AWorkFolder, int32_t ATimeOut) {
    if (AArguments.empty())
        return 0;
    std::wstring command, arguments;
    bool percent = false;
    for (const std::wstring& argument : AArguments) {
        command += (command.empty() ? L"" : L" ") + QuoteArgument(argument);
        // Compared by address, so a later argument with the same text as the program is kept.
        if (&argument != &AArguments.front())
            arguments += (arguments.empty() ? L"" : L" ") + QuoteArgument(argument);
        percent = percent || argument.find(L'%') != std::wstring::npos;
    }
    if (percent)
        return RunInJob(QuoteArgument(AArguments.front()) + L" " + arguments, AWorkFolder, ATimeOut);
    // With /s the interpreter strips just the first and the last quote after /c, which are the
    // pair added here.
    return RunInJob(QuoteArgument(AInterpreter) + L" /d /v:off /s /c \"" + LiteralForCmd(command) + L"\"",
                    AWorkFolder, ATimeOut);
}
