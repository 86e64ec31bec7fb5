#pragma once

#include <string>

// Runs a command line (no shell), waits for it and returns what it wrote to standard output and
// standard error, with its exit code.
std::string RunAndCapture(const std::wstring& ACommandLine, unsigned long& AExitCode);
