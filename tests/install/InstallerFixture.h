#pragma once

#include "install/InstallerWorld.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <string>

// Every test starts and ends with nothing installed and no copy running, in this test's own
// prefix (tools/installer-tests.sh).
class TInstallerTest : public testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Installer::CleanSlate();
    }
    void TearDown() override {
        Installer::CleanSlate();
        CoUninitialize();
    }

    static std::wstring Quoted(const std::wstring& APath) { return L"\"" + APath + L"\""; }
    static std::wstring ProgramIn(const std::wstring& AFolder) { return AFolder + L"\\Tonelatch.exe"; }
    static std::wstring UninstallerIn(const std::wstring& AFolder) { return AFolder + L"\\Uninstall.exe"; }
    static bool SamePath(const std::wstring& A, const std::wstring& B) {
        return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
    }
};
