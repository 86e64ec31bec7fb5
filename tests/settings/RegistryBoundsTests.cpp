// The store under data and names it did not write: odd sizes, embedded NULs, failures part way.
#include "RegistryTestKey.h"

#include "base/DataSet.h"
#include "base/Exception.h"
#include "base/Field.h"
#include "base/StringList.h"
#include "settings/P1Registry.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <winternl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A key created (or opened) below AParent with full access; empty when the system refuses.
TRegistryKey CreatedKey(HKEY AParent, const std::wstring& APath) {
    HKEY key = nullptr;
    RegCreateKeyExW(AParent, APath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return TRegistryKey(key);
}

std::wstring NamePart(const std::wstring& APath) {
    return APath.substr(APath.find_last_of(L'\\') + 1);
}

// Stores raw bytes of any type and size under the test key, as another program might.
void PutRaw(const TRegistryTestKey& AKey, const std::wstring& AName, DWORD AType,
            const std::vector<unsigned char>& ABytes) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, AKey.Path().c_str(), AName.c_str(), AType,
                              ABytes.empty() ? nullptr : ABytes.data(), static_cast<DWORD>(ABytes.size())),
              ERROR_SUCCESS);
}

// A value whose name holds a NUL, which RegSetValueExW cannot write but the native call can.
using TNtSetValueKey = LONG(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
void PutNamedWithNul(const TRegistryTestKey& AKey, const std::wstring& AName) {
    const auto setValue = reinterpret_cast<TNtSetValueKey>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
    ASSERT_NE(setValue, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AKey.Path().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    std::wstring name = AName;
    UNICODE_STRING counted{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2),
                           name.data()};
    DWORD data = 1;
    const LONG status = setValue(key, &counted, 0, REG_DWORD, &data, 4);
    RegCloseKey(key);
    ASSERT_EQ(status, 0);
}

class RegistryBoundsTest : public testing::Test {
protected:
    TRegistryTestKey Key{L"bounds"};
    TP1Registry Store{HKEY_CURRENT_USER, Key.Absolute(), lrsAuto};
};

TEST_F(RegistryBoundsTest, ATextReadsExactlyTheStoredBytes) {
    struct TCase {
        std::vector<unsigned char> Bytes;
        std::wstring Expected;
    };
    // Without a terminating NUL, of odd sizes, and with a NUL inside: never a byte beyond the data.
    for (const TCase& c :
         {TCase{{0x41}, L"A"}, TCase{{'a', 0, 'b', 0, 'c', 0, 'D'}, L"abcD"}, TCase{{'a', 0, 'b', 0}, L"ab"},
          TCase{{'a', 0, 0, 0, 'z', 0}, L"a"}, TCase{{0xE9, 0x00, 0x3B, 0x26}, L"\u00E9\u263B"}}) {
        for (DWORD type : {DWORD{REG_SZ}, DWORD{REG_EXPAND_SZ}}) {
            PutRaw(Key, L"v", type, c.Bytes);
            EXPECT_EQ(Store.ReadString(L"v", L"default"), c.Expected) << c.Bytes.size() << " bytes";
        }
    }
}

TEST_F(RegistryBoundsTest, AnIntegerOfAnotherSizeIsTheWrongType) {
    for (size_t size : {0u, 1u, 2u, 3u}) {
        PutRaw(Key, L"v", REG_DWORD, std::vector<unsigned char>(size, 1));
        for (const auto& read : {std::function<void()>([&] { Store.ReadInteger(L"v", 5); }),
                                 std::function<void()>([&] { Store.ReadBool(L"v", false); })}) {
            try {
                read();
                ADD_FAILURE() << size << " bytes read as a number";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message(), L"Invalid data type for 'v'") << size;
            }
        }
    }
}

TEST_F(RegistryBoundsTest, ANameHoldingANulNeverReachesAnotherValueOrKey) {
    Store.WriteString(L"a", L"the value named a");
    const std::wstring withNul(L"a\0b", 3);
    EXPECT_EQ(Store.ReadString(withNul, L"refused"), L"refused");
    EXPECT_FALSE(Store.ValueExists(withNul));
    EXPECT_THROW(Store.WriteString(withNul, L"x"), ERegistryException);
    EXPECT_FALSE(Store.DeleteValue(withNul));
    EXPECT_EQ(Store.ReadString(L"a"), L"the value named a");

    ASSERT_TRUE(Store.OpenKey(L"child", false));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute(), true));
    const std::wstring keyWithNul(L"child\0x", 7);
    EXPECT_FALSE(Store.KeyExists(keyWithNul));
    EXPECT_FALSE(Store.DeleteKey(keyWithNul));
    EXPECT_FALSE(Store.OpenKey(keyWithNul, true));
    EXPECT_TRUE(Key.Exists(L"child"));
}

TEST_F(RegistryBoundsTest, DeleteValuesStopsAtTheFirstValueItCannotDelete) {
    // A value whose name holds a NUL is listed but can never be deleted by name.
    const std::wstring undeletable(L"m\0x", 3);
    Store.WriteInteger(L"a", 1);
    PutNamedWithNul(Key, undeletable);
    Store.WriteInteger(L"z", 3);
    TStringList order;
    Store.GetValueNames(order);
    ASSERT_EQ(order.Count(), 3);

    EXPECT_FALSE(Store.DeleteValues());
    bool failed = false;
    for (int i = 0; i < order.Count(); ++i) {
        const std::wstring& name = order.Strings(i);
        failed = failed || name == undeletable;
        TStringList left;
        Store.GetValueNames(left);
        EXPECT_EQ(left.IndexOf(name) >= 0, failed)
            << "values before the failure are gone, it and those after it are left";
    }
}

TEST_F(RegistryBoundsTest, AKeyThatCannotBeCreatedIsReportedByName) {
    TStringList sections;
    sections.Add(L"fine");
    sections.Add(std::wstring(L"bad\0name", 8));
    sections.Add(L"never");
    try {
        Store.WriteSections(sections);
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), L"Failed to create key " + std::wstring(L"bad\0name", 8));
    }
    EXPECT_TRUE(Key.Exists(L"fine"));
    EXPECT_FALSE(Key.Exists(L"bad"));
    EXPECT_FALSE(Key.Exists(L"never"));
}

// Another handle (or program) deletes the key the store has open: it has no names any more, its
// values read as their defaults, and a write fails as any refused write does, making nothing again.
TEST_F(RegistryBoundsTest, AKeyDeletedUnderTheStoreHasNoNamesAndTakesNoWrite) {
    Store.WriteString(L"kept", L"text");
    ASSERT_TRUE(Store.OpenKey(L"child", false));
    Store.WriteInteger(L"number", 7);
    Store.WriteSections([] {
        TStringList sections;
        sections.Add(L"grandchild");
        return sections;
    }());
    // The key and all below it, through a handle of its own.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, (Key.Path() + L"\\child").c_str()), ERROR_SUCCESS);
    ASSERT_FALSE(Key.Exists(L"child"));

    TStringList names;
    EXPECT_NO_THROW(Store.GetValueNames(names));
    EXPECT_EQ(names.Count(), 0);
    EXPECT_NO_THROW(Store.GetKeyNames(names));
    EXPECT_EQ(names.Count(), 0);
    EXPECT_EQ(Store.ReadSections(names), 0);
    EXPECT_EQ(Store.ReadSectionValues(names), 0);
    EXPECT_EQ(Store.ReadInteger(L"number", 5), 5);
    EXPECT_EQ(Store.ReadString(L"kept", L"default"), L"default");
    EXPECT_FALSE(Store.ValueExists(L"number"));
    try {
        Store.WriteInteger(L"number", 8);
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), L"Failed to set data for 'number'");
    }
    TStringList sections;
    sections.Add(L"again");
    EXPECT_THROW(Store.WriteSections(sections), ERegistryException);
    EXPECT_FALSE(Key.Exists(L"child")) << "nothing is made again under the deleted key's name";
    EXPECT_TRUE(Store.DeleteValues());
}

// A store whose current key is a root key stands for the whole of it: it deletes no unnamed key and
// no value. The root here is a scratch key handed to the store as its root, with a blank base
// path and with "\\" alone, so a fault could only reach the scratch key.
TEST(RegistryRootTest, AStoreAtItsRootKeyDeletesNothingUnnamed) {
    TRegistryTestKey key(L"root");
    const TRegistryKey rootKey = CreatedKey(HKEY_CURRENT_USER, key.Path());
    ASSERT_TRUE(rootKey);
    const HKEY root = rootKey.get();
    ASSERT_EQ(RegSetKeyValueW(root, L"kept", L"value", REG_SZ, L"x", 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(root, L"own", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"y"), 4), ERROR_SUCCESS);
    for (const wchar_t* base : {L"", L"\\"}) {
        TP1Registry store(root, base, lrsAuto);
        EXPECT_FALSE(store.DeleteKeys()) << testing::PrintToString(std::wstring(base));
        EXPECT_FALSE(store.DeleteValues());
        EXPECT_FALSE(store.DeleteKey(L""));
        EXPECT_FALSE(store.DeleteKey(L"\\"));
        EXPECT_TRUE(key.Exists(L"kept"));
        EXPECT_EQ(key.Query(L"own"), L"REG_SZ y");
    }
    TP1Registry named(root, L"", lrsAuto);
    EXPECT_TRUE(named.DeleteKey(L"kept")) << "a key named by the caller still goes";
    EXPECT_FALSE(key.Exists(L"kept"));
    TP1Registry below(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    EXPECT_TRUE(below.DeleteValues()) << "a store below the root empties its own key";
    EXPECT_EQ(key.Query(L"own"), L"");
}

// Wine takes key names longer than Windows' 255 characters: every listing gives them whole, and
// no later name is lost behind one.
TEST(RegistryLongNameTest, KeysWithNamesPastTheUsualLimitAreListedLoadedAndDeleted) {
    TRegistryTestKey key(L"long-names");
    const std::wstring longName(256, L'k');
    std::vector<std::wstring> names{L"first", longName, L"last"};
    for (const std::wstring& name : names) {
        const std::wstring path = key.Path() + L"\\" + name;
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"Name", REG_SZ, name.c_str(),
                                  static_cast<DWORD>((name.size() + 1) * 2)),
                  ERROR_SUCCESS)
            << "this system refuses a name of " << name.size();
    }
    const std::wstring longValue(16383, L'v'); // the longest value name either system takes
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, key.Path().c_str(), longValue.c_str(), REG_DWORD, "\1\0\0\0", 4),
        ERROR_SUCCESS);

    TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    TStringList listed;
    store.GetKeyNames(listed);
    std::vector<std::wstring> got;
    for (int i = 0; i < listed.Count(); ++i)
        got.push_back(listed.Strings(i));
    std::sort(got.begin(), got.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(got, names);
    TStringList values;
    store.GetValueNames(values);
    ASSERT_EQ(values.Count(), 1);
    EXPECT_EQ(values.Strings(0), longValue);

    TDataSet data;
    TField& id = data.AddField(L"Id", ftString);
    TField& name = data.AddField(L"Name", ftString);
    store.LoadKeysToDataset(data);
    ASSERT_EQ(data.RecordCount(), 3);
    for (data.First(); !data.Eof(); data.Next())
        EXPECT_EQ(id.AsString(), name.AsString());

    TP1Registry parent(HKEY_CURRENT_USER, L"\\Software\\TonelatchTests", lrsAuto);
    EXPECT_TRUE(parent.DeleteKey(NamePart(key.Path())));
    EXPECT_FALSE(key.Exists());
}

// A chain of keys deeper than Windows allows, which Wine takes: deleted whole, without the stack
// (8,000 levels would need some 5 MB of it by recursion; the main thread has 2).
TEST(RegistryDeepTreeTest, AChainOfEightThousandKeysIsDeleted) {
    TRegistryTestKey key(L"deep");
    TRegistryKey level = CreatedKey(HKEY_CURRENT_USER, key.Path());
    ASSERT_TRUE(level);
    int depth = 0;
    for (; depth < 8000; ++depth) {
        TRegistryKey next = CreatedKey(level.get(), L"k");
        if (!next)
            break;
        level = std::move(next);
    }
    level.reset();
    ASSERT_EQ(depth, 8000) << "this system stops a chain of keys at " << depth;
    TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    EXPECT_TRUE(store.DeleteKey(L"k"));
    EXPECT_FALSE(key.Exists(L"k"));
}

TEST(RegistryCopySectionTest, AFailingStepPassesItsErrorOn) {
    TRegistryTestKey source(L"copy-failing-source", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(source.Add(L"s", L"REG_SZ", L"text"));
    TP1Registry store(HKEY_CURRENT_USER, lrsAuto);
    // A destination that cannot be opened leaves nothing to write to.
    try {
        store.CopySection(source.Path(), std::wstring(L"Software\\Tonelatch\0Tests", 24));
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), L"Failed to set data for 's'");
    }
    EXPECT_EQ(store.Registry().CurrentPath(), L"Software");
}

TEST(RegistryPathTest, ARelativeOpenAfterTheRootKeepsThePathWithoutALeadingBackslash) {
    TP1Registry store(HKEY_CURRENT_USER, lrsAuto);
    ASSERT_TRUE(store.OpenKey(L"\\", true));
    EXPECT_EQ(store.Registry().CurrentPath(), L"");
    ASSERT_TRUE(store.OpenKey(L"Software", true));
    EXPECT_EQ(store.Registry().CurrentPath(), L"Software");
    ASSERT_TRUE(store.OpenKey(L"\\Software\\", true));
    ASSERT_TRUE(store.OpenKey(L"Microsoft", true));
    EXPECT_EQ(store.Registry().CurrentPath(), L"Software\\Microsoft");
    // The current path leads back to the same key.
    TP1Registry again(HKEY_CURRENT_USER, L"\\" + store.Registry().CurrentPath(), lrsReadWrite);
    EXPECT_NE(again.Registry().CurrentKey(), nullptr);
}

TEST(SettingsContractListingTest, ValueNamesComeThroughTheInterface) {
    TRegistryTestKey key(L"listing");
    // References are counted from 0: the holder's is the first.
    Microsoft::WRL::ComPtr<IP1Settings> settings(new TP1Registry(HKEY_CURRENT_USER, key.Absolute(), lrsAuto));
    settings->WriteString(L"first", L"1");
    settings->WriteInteger(L"second", 2);
    settings->WriteFloat(L"third", 3.0);
    TStringList names;
    names.Add(L"stale");

    EXPECT_EQ(settings->ReadSectionValues(names), 3);
    std::vector<std::wstring> listed;
    for (int i = 0; i < names.Count(); ++i)
        listed.push_back(names.Strings(i));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"first", L"second", L"third"}));
}

} // namespace
