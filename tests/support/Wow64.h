#pragma once

// A 32-bit process on 64-bit Windows (WOW64) and the 64-bit system beside it: whether this
// process runs there, and what the system's own 64-bit programs answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

bool RunsUnderWow64();

// The test run on 64-bit Windows says so (TONELATCH_WINE32_PREFIX=wow64): there a process that is
// not under WOW64 is a fault of the run, not a reason to skip.
bool Wow64RunExpected();

// The path of a program of the 64-bit System32, which a 32-bit process names through "Sysnative"
// (its own "System32" is redirected to SysWOW64).
std::wstring NativeSystemProgram(const wchar_t* AName);

// A value as the 64-bit reg.exe prints it ("REG_SZ" text as it is, "REG_DWORD" as "0x1", ...),
// or nothing when reg.exe finds no such value. AKey is a full key name ("HKCU\Software\...").
std::optional<std::wstring> NativeRegistryValue(const std::wstring& AKey, const std::wstring& AName);

// An environment variable of a 64-bit process (the 64-bit cmd.exe's), empty when it is not set.
std::wstring NativeEnvironment(const std::wstring& AName);

// Skips the test, saying why, unless this is a 32-bit process under WOW64; fails instead in the
// test run on 64-bit Windows.
#define SKIP_UNLESS_WOW64()                                                                                  \
    do {                                                                                                     \
        if (!RunsUnderWow64()) {                                                                             \
            ASSERT_FALSE(Wow64RunExpected()) << "the run on 64-bit Windows is not under WOW64";              \
            GTEST_SKIP() << "needs a 32-bit process on 64-bit Windows (WOW64), which this is not";           \
        }                                                                                                    \
    } while (false)
