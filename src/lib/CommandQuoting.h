#pragma once

#include <string>

// One argument in double quotes so that the C runtime's command-line parser (and
// CommandLineToArgvW) gives it back unchanged: quotes are escaped and the backslashes before a
// quote or the closing quote doubled.
std::wstring QuoteArgument(const std::wstring& AArgument);

// A command line that "cmd.exe /d /v:off /s /c" runs literally: every character cmd gives a
// meaning to (quotes included) gets a caret, and a "%" also cannot start a variable name.
std::wstring LiteralForCmd(const std::wstring& ACommandLine);
