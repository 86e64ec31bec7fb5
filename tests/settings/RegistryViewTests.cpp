// The store of a 32-bit program on 64-bit Windows, looked at by a 64-bit process (the system's
// 64-bit reg.exe). Windows gives a 32-bit program a view of its own of HKLM\Software
// (Wow6432Node) but shares the current user's Software key with 64-bit processes.
#include "RegistryTestKey.h"

#include "settings/P1Registry.h"
#include "support/Wow64.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A value's data as the 64-bit reg.exe prints it, "(none)" when it finds no such value.
std::wstring Shown(const std::optional<std::wstring>& AValue) {
    return AValue ? *AValue : L"(none)";
}

TEST(RegistryViewTest, WhatTheStoreWritesForTheUserIsWhatASixtyFourBitProcessReads) {
    SKIP_UNLESS_WOW64();
    const TRegistryTestKey key(L"view");
    struct TCase {
        const wchar_t* Name;
        std::function<void(TP1Registry&)> Write;
        std::wstring Data; // as the 64-bit reg.exe prints it
    };
    const TCase cases[] = {
        {L"Text", [](TP1Registry& AStore) { AStore.WriteString(L"Text", L"B:\\some place\\x.exe"); },
         L"B:\\some place\\x.exe"},
        {L"Integer", [](TP1Registry& AStore) { AStore.WriteInteger(L"Integer", -5); }, L"0xfffffffb"},
        {L"Flag", [](TP1Registry& AStore) { AStore.WriteBool(L"Flag", true); }, L"0x1"},
        {L"Float", [](TP1Registry& AStore) { AStore.WriteFloat(L"Float", 2.5); }, L"0000000000000440"},
        {L"Position",
         [](TP1Registry& AStore) {
             AStore.WritePosition(L"Position", {120, -8});
         },
         L"x:120|y:-8"},
    };
    {
        TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
        for (const TCase& c : cases)
            c.Write(store);
    }
    for (const TCase& c : cases)
        EXPECT_EQ(Shown(NativeRegistryValue(L"HKCU\\" + key.Path(), c.Name)), c.Data)
            << testing::PrintToString(std::wstring(c.Name));
}

// The control: below HKLM\Software the same store writes where 64-bit Windows keeps a 32-bit
// program's keys, so the 64-bit reader above would have caught a write that went to a view.
TEST(RegistryViewTest, BelowTheMachinesSoftwareKeyTheStoreWritesInTheThirtyTwoBitView) {
    SKIP_UNLESS_WOW64();
    const TRegistryTestKey key(L"view", HKEY_LOCAL_MACHINE);
    {
        TP1Registry store(HKEY_LOCAL_MACHINE, key.Absolute(), lrsAuto);
        store.WriteString(L"Text", L"written by a 32-bit program");
    }
    const std::wstring below = key.Path().substr(std::wstring(L"Software\\").size());
    EXPECT_EQ(Shown(NativeRegistryValue(L"HKLM\\Software\\Wow6432Node\\" + below, L"Text")),
              L"written by a 32-bit program");
    EXPECT_EQ(Shown(NativeRegistryValue(L"HKLM\\" + key.Path(), L"Text")), L"(none)");
}

} // namespace
