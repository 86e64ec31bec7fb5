/*
 * Starts a child process with its output and error streams joined in one pipe, drains the pipe
 * until it closes, then collects the exit code.
 */
#include "support/CommandOutput.h"

#include "base/Handles.h"

std::string RunAndCapture(const std::wstring& ACommandLine, unsigned long& AExitCode) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    const TUniqueHandle reader(readEnd);
    TUniqueHandle writer(writeEnd);
    // Both ends were created inheritable, but the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify its command line buffer, so it gets a writable copy.
    std::wstring commandLine = ACommandLine;
    // Callers see this nonzero code when the process can't be started.
    AExitCode = 0xFFFFFFFF;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return {};
    const TUniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writer.reset(); // so the read below ends when the process ends

    std::string output;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read)
        output.append(buffer, read);
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    AExitCode = code;
    return output;
}
