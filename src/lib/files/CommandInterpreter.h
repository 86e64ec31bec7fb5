#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The library's private helpers.
namespace LibDetail {

// One argument in double quotes so that the C runtime's command-line parser (and
// CommandLineToArgvW) gives it back unchanged: quotes are escaped and the backslashes before a
// quote or the closing quote doubled.
std::wstring QuoteArgument(const std::wstring& AArgument);

// A command line that "cmd.exe /d /v:off /s /c" reads literally: every character the interpreter
// gives a meaning to, quotes included, gets a caret.
std::wstring LiteralForCmd(const std::wstring& ACommandLine);

// The system's command interpreter: ComSpec as the process started with it, else cmd.exe in the
// system folder. Never searched for along PATH, where any writable folder could plant one.
std::wstring SystemCommandInterpreter();

// Runs the program AArguments[0] with the other arguments through the command interpreter,
// hidden, waiting up to ATimeOut milliseconds, each argument reaching the program as it is. An
// argument with a "%" is never handed to the interpreter: some interpreters expand variables once
// more after the carets are gone, so the program is then started directly.
// The interpreter and everything it starts run in a job of their own: whatever is still running
// when the time is up, or when the wait ends any other way, is ended with it. The exit code when
// the process ended in time, STILL_ACTIVE (259) when it did not, and 0 when it could not start.
int32_t RunThroughCommandInterpreter(const std::wstring& AInterpreter,
                                     const std::vector<std::wstring>& AArguments,
                                     const std::wstring& AWorkFolder, int32_t ATimeOut);

} // namespace LibDetail
