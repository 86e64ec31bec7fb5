/*
 * Checks the registry store against an independent view of the same keys: what the store writes is
 * queried through the test key, and what the test key adds is read through the store. Most tests
 * share a fixture that opens a store on a scratch key, and two parameterised suites run tables of
 * written formats and of failing reads over it. Values added behind the store's back are read
 * after the key has been opened again. The later tests cover opening modes, path resolution,
 * listing and deleting, form placement, copying between sections and keys with restricted rights.
 */
#include "RegistryTestKey.h"

#include "base/Exception.h"
#include "settings/P1Registry.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

class RegistryStoreTest : public testing::Test {
protected:
    // Key has to stand before Store, whose initializer asks it for the path. Members are destroyed
    // in reverse, so the store closes its handle before the scratch key goes.
    TRegistryTestKey Key{L"store"};
    TP1Registry Store{HKEY_CURRENT_USER, Key.Absolute(), lrsAuto};
};

struct TFormatCase {
    const char* Name;
    std::function<void(TP1Registry&)> Write;
    std::wstring Shown; // as reg.exe shows type and data
};

// The fixture is built anew for each case, so one case's value "v" cannot be seen by the next.
class ValueFormatTest : public RegistryStoreTest, public testing::WithParamInterface<TFormatCase> {};

TEST_P(ValueFormatTest, RegExeSeesTheDocumentedFormat) {
    GetParam().Write(Store);
    // Query gives the type and the data in one text, so a right value under a wrong registry type
    // fails too.
    EXPECT_EQ(Key.Query(L"v"), GetParam().Shown);
}

// Doubles are stored as eight little-endian bytes: 2.5 is 4004000000000000 in hex and so shows as
// 0000000000000440. The date and time cases cut the number when it is written: 1.75 keeps 1.0 as a
// date and 0.75 as a time, and -1.25 keeps -0.25. The integer -5 shows as its two's complement,
// 0xfffffffb. The last argument names the cases, so Name must be unique and hold letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Writes, ValueFormatTest,
    testing::Values(
        TFormatCase{"String", [](TP1Registry& AStore) { AStore.WriteString(L"v", L"Hello w\u00f6rld"); },
                    L"REG_SZ Hello w\u00f6rld"},
        TFormatCase{"Integer", [](TP1Registry& AStore) { AStore.WriteInteger(L"v", -5); },
                    L"REG_DWORD 0xfffffffb"},
        TFormatCase{"BoolTrue", [](TP1Registry& AStore) { AStore.WriteBool(L"v", true); }, L"REG_DWORD 0x1"},
        TFormatCase{"BoolFalse", [](TP1Registry& AStore) { AStore.WriteBool(L"v", false); },
                    L"REG_DWORD 0x0"},
        TFormatCase{"Float", [](TP1Registry& AStore) { AStore.WriteFloat(L"v", 2.5); },
                    L"REG_BINARY 0000000000000440"},
        TFormatCase{"DateTime", [](TP1Registry& AStore) { AStore.WriteDateTime(L"v", TDateTime{1.75}); },
                    L"REG_BINARY 000000000000FC3F"},
        TFormatCase{"DateKeepsTheDay", [](TP1Registry& AStore) { AStore.WriteDate(L"v", TDateTime{1.75}); },
                    L"REG_BINARY 000000000000F03F"},
        TFormatCase{"TimeKeepsTheFraction",
                    [](TP1Registry& AStore) { AStore.WriteTime(L"v", TDateTime{1.75}); },
                    L"REG_BINARY 000000000000E83F"},
        TFormatCase{"TimeKeepsTheSign", [](TP1Registry& AStore) { AStore.WriteTime(L"v", TDateTime{-1.25}); },
                    L"REG_BINARY 000000000000D0BF"},
        TFormatCase{"Position",
                    [](TP1Registry& AStore) {
                        AStore.WritePosition(L"v", {120, -8});
                    },
                    L"REG_SZ x:120|y:-8"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RegistryStoreTest, AStringIsStoredWithItsTerminatingNul) {
    Store.WriteString(L"v", L"abc");
    DWORD type = 0, size = 0;
    // With no buffer the call gives just type and size. RRF_NOEXPAND is needed because RRF_RT_ANY
    // also admits expandable texts.
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Key.Path().c_str(), L"v", RRF_RT_ANY | RRF_NOEXPAND, &type,
                           nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Three characters and the NUL, at two bytes each.
    EXPECT_EQ(size, 8u);
}

TEST_F(RegistryStoreTest, ReadsWhatRegExeWrote) {
    ASSERT_TRUE(Key.Add(L"s", L"REG_SZ", L"plain text"));
    ASSERT_TRUE(Key.Add(L"e", L"REG_EXPAND_SZ", L"%SystemRoot%\\x"));
    ASSERT_TRUE(Key.Add(L"d", L"REG_DWORD", L"42"));
    ASSERT_TRUE(Key.Add(L"two", L"REG_DWORD", L"2"));
    ASSERT_TRUE(Key.Add(L"f", L"REG_BINARY", L"0000000000000440"));
    // The markers are in capitals here, while the store writes them in lower case; both must be
    // read.
    ASSERT_TRUE(Key.Add(L"p", L"REG_SZ", L"X:5|Y:6"));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute(), true)); // see the values reg.exe added meanwhile

    EXPECT_EQ(Store.ReadString(L"s"), L"plain text");
    EXPECT_EQ(Store.ReadString(L"e"), L"%SystemRoot%\\x") << "expandable texts are not expanded";
    EXPECT_EQ(Store.ReadInteger(L"d"), 42);
    // The default is true, so the False can come from nothing but the stored 2.
    EXPECT_FALSE(Store.ReadBool(L"two", true)) << "only 1 is True";
    EXPECT_EQ(Store.ReadFloat(L"f"), 2.5);
    EXPECT_EQ(Store.ReadPosition(L"p"), (TPoint{5, 6}));
    EXPECT_EQ(Store.GetDataType(L"s"), rdString);
    EXPECT_EQ(Store.GetDataType(L"e"), rdExpandString);
    EXPECT_EQ(Store.GetDataType(L"d"), rdInteger);
    EXPECT_EQ(Store.GetDataType(L"f"), rdBinary);
    // Asking for the type of a missing value is no error.
    EXPECT_EQ(Store.GetDataType(L"missing"), rdUnknown);
}

TEST_F(RegistryStoreTest, ReadsGiveDefaultsForMissingValues) {
    EXPECT_EQ(Store.ReadString(L"m", L"def"), L"def");
    EXPECT_EQ(Store.ReadString(L"m"), L"");
    EXPECT_EQ(Store.ReadInteger(L"m", 7), 7);
    EXPECT_EQ(Store.ReadInteger(L"m"), 0);
    EXPECT_TRUE(Store.ReadBool(L"m")) << "a missing Boolean reads as True";
    EXPECT_FALSE(Store.ReadBool(L"m", false));
    EXPECT_EQ(Store.ReadFloat(L"m"), 0.0);
    EXPECT_EQ(Store.ReadTime(L"m").Value, 0.0);
    EXPECT_EQ(Store.ReadPosition(L"m"), (TPoint{0, 0}));
    EXPECT_EQ(Store.ReadPosition(L"m", {3, 4}), (TPoint{3, 4}));
    // ReadDate without a default gives now, time of day included.
    SYSTEMTIME now;
    // The clock is read in local time, as the store's default is; universal time would be off by
    // the zone's offset.
    GetLocalTime(&now);
    double expected = 0;
    SystemTimeToVariantTime(&now, &expected);
    // Both values count days, so the tolerance is two seconds as a fraction of a day, enough for
    // the time that passes between the two clock readings.
    EXPECT_NEAR(Store.ReadDate(L"m").Value, expected, 2.0 / 86400);
}

TEST_F(RegistryStoreTest, RoundTripsEveryType) {
    Store.WriteBool(L"b", true);
    Store.WriteDateTime(L"dt", TDateTime{1.75});
    Store.WriteString(L"empty", L"");
    EXPECT_TRUE(Store.ReadBool(L"b", false));
    EXPECT_EQ(Store.ReadDate(L"dt").Value, 1.75) << "reads do not cut the value";
    EXPECT_EQ(Store.ReadTime(L"dt").Value, 1.75);
    // A stored empty text is a value like any other, so the default must not replace it.
    EXPECT_EQ(Store.ReadString(L"empty", L"default"), L"");
}

// Type and Data are handed to the test key as they stand, which lets a case store what the store
// itself would not write for that kind of read.
struct TReadErrorCase {
    const char* Name;
    const wchar_t* Type;
    const wchar_t* Data;
    std::function<void(TP1Registry&)> Read;
    std::wstring Message;
};

class ReadErrorTest : public RegistryStoreTest, public testing::WithParamInterface<TReadErrorCase> {};

TEST_P(ReadErrorTest, RaisesTheRegistryError) {
    ASSERT_TRUE(Key.Add(L"v", GetParam().Type, GetParam().Data));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute(), true));
    try {
        GetParam().Read(Store);
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
}

// Which message appears depends on size first. "hello" takes 12 bytes with its NUL and does not
// fit a 4-byte integer, so getting the data fails; "a" takes exactly 4, fits, and is then found to
// be of the wrong type. In the same way 4 binary bytes fit a double but are not one, and 16 do not
// fit.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, ReadErrorTest,
    testing::Values(
        TReadErrorCase{"StringOfDword", L"REG_DWORD", L"1",
                       [](TP1Registry& AStore) { AStore.ReadString(L"v"); }, L"Invalid data type for 'v'"},
        TReadErrorCase{"IntegerOfLongString", L"REG_SZ", L"hello",
                       [](TP1Registry& AStore) { AStore.ReadInteger(L"v"); }, L"Failed to get data for 'v'"},
        TReadErrorCase{"IntegerOfShortString", L"REG_SZ", L"a",
                       [](TP1Registry& AStore) { AStore.ReadInteger(L"v"); }, L"Invalid data type for 'v'"},
        TReadErrorCase{"BoolOfString", L"REG_SZ", L"1",
                       [](TP1Registry& AStore) { AStore.ReadBool(L"v", false); },
                       L"Invalid data type for 'v'"},
        TReadErrorCase{"FloatOfDword", L"REG_DWORD", L"1",
                       [](TP1Registry& AStore) { AStore.ReadFloat(L"v"); }, L"Invalid data type for 'v'"},
        TReadErrorCase{"FloatOfFourBytes", L"REG_BINARY", L"0000803F",
                       [](TP1Registry& AStore) { AStore.ReadFloat(L"v"); }, L"Invalid data type for 'v'"},
        TReadErrorCase{"DateOfSixteenBytes", L"REG_BINARY", L"00000000000000000000000000000000",
                       [](TP1Registry& AStore) { AStore.ReadDateTime(L"v"); },
                       L"Failed to get data for 'v'"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(RegistryModeTest, ReadWriteDoesNotCreateAMissingBasePathTheOthersDo) {
    struct TCase {
        TP1SettingsState State;
        bool Created;
    };
    for (const TCase& c : {TCase{lrsReadWrite, false}, TCase{lrsAuto, true}, TCase{lrsRead, true}}) {
        // The mode's number is part of the key name, so a key created for one mode cannot make
        // another's look created.
        TRegistryTestKey key(L"mode" + std::to_wstring(c.State));
        TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), c.State);
        EXPECT_EQ(key.Exists(), c.Created) << static_cast<int>(c.State);
        // A store whose base path could not be opened is still constructed; its null current key
        // is the sign of it.
        EXPECT_EQ(store.Registry().CurrentKey() != nullptr, c.Created);
    }
}

TEST_F(RegistryStoreTest, WithoutACurrentKeyReadsGiveDefaultsAndWritesRaise) {
    // With no key open, reads behave as if the value were missing, whereas a write has no default
    // to fall back on and must raise.
    Store.CloseKey();
    EXPECT_EQ(Store.ReadInteger(L"n", 5), 5);
    EXPECT_EQ(Store.ReadPosition(L"n"), (TPoint{0, 0}));
    TStringList names;
    // The list starts with an entry so that the listing is tried on one that is not empty.
    names.Add(L"stale");
    EXPECT_EQ(Store.ReadSections(names), 0);
    try {
        Store.WriteString(L"n", L"v");
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), L"Failed to set data for 'n'");
    }
}

TEST_F(RegistryStoreTest, PathsResolveFromTheRootOrTheCurrentKey) {
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path());
    // False as the second argument allows creation, and both levels of the path are made by this
    // one call.
    ASSERT_TRUE(Store.OpenKey(L"a\\b", false));
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path() + L"\\a\\b");
    EXPECT_TRUE(Key.Exists(L"a\\b"));

    EXPECT_FALSE(Store.OpenKey(L"missing", true)) << "read-only opens only existing keys";
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path() + L"\\a\\b") << "a failed open changes nothing";

    // The absolute path begins with a backslash and is resolved from the root; taken as relative,
    // it would be sought below a\\b.
    ASSERT_TRUE(Store.OpenKeyReadOnly(Key.Absolute() + L"\\a"));
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path() + L"\\a");
    Store.CloseKey();
    EXPECT_EQ(Store.Registry().CurrentPath(), L"");
    ASSERT_TRUE(Store.OpenKey(Key.Path(), true)); // relative with no key open: from the root
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path());
}

TEST_F(RegistryStoreTest, AssigningTheStateReopensTheBasePathOnlyWhenItChanges) {
    ASSERT_TRUE(Store.OpenKey(L"sub", false));
    // The store is already in this mode, so the assignment must leave the open subkey alone.
    Store.SetState(lrsAuto);
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path() + L"\\sub");
    // A real change goes back to the base path, and the subkey opened before is no longer current.
    // Code that changes the mode has to open its subkey again.
    Store.SetState(lrsRead);
    EXPECT_EQ(Store.State(), lrsRead);
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path());
}

TEST_F(RegistryStoreTest, ListsKeysAndValuesAndDeletesThemDepthFirst) {
    TStringList sections;
    // The levels in between are created along with the last one, so this entry adds a single
    // direct subkey, "one".
    sections.Add(L"one\\deep\\deeper");
    sections.Add(L"two");
    // An absolute path is accepted in the list too; it lands beside the others because it names
    // the same parent.
    sections.Add(Key.Absolute() + L"\\three");
    Store.WriteSections(sections);
    Store.WriteInteger(L"x", 1);
    Store.WriteString(L"y", L"2");
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path())
        << "creating sections does not move the current key";
    EXPECT_TRUE(Store.KeyExists(L"one\\deep"));
    EXPECT_FALSE(Store.KeyExists(L"four"));

    TStringList names;
    EXPECT_EQ(Store.ReadSections(names), 3);
    // The names are compared as a set, since the order in which the registry lists keys is not
    // part of what is tested.
    EXPECT_EQ((std::set<std::wstring>{names.Strings(0), names.Strings(1), names.Strings(2)}),
              (std::set<std::wstring>{L"one", L"two", L"three"}));
    EXPECT_EQ(Store.ReadSectionValues(names), 2);

    // The key still has two levels below it, which the registry's plain delete call would refuse,
    // so the store has to remove those first.
    EXPECT_TRUE(Store.DeleteKey(L"one"));
    EXPECT_FALSE(Key.Exists(L"one"));
    // Deleting a missing key by name fails, whereas DeleteKeys on a key without subkeys succeeds,
    // as checked below.
    EXPECT_FALSE(Store.DeleteKey(L"one"));
    EXPECT_TRUE(Store.DeleteKeys());
    EXPECT_EQ(Store.ReadSections(names), 0);
    EXPECT_TRUE(Store.DeleteKeys()) << "no subkeys: nothing fails";
    EXPECT_TRUE(Store.DeleteValues());
    EXPECT_EQ(Store.ReadSectionValues(names), 0);
    EXPECT_TRUE(Store.DeleteValue(L"gone") == false);
}

// A store whose second key deletion fails, to see DeleteKeys stop there.
class TRefusingStore : public TP1Registry {
public:
    using TP1Registry::TP1Registry;
    int Attempts = 0;
    bool DeleteKey(const std::wstring& AKeyName) override {
        // The attempt is counted before the decision, and the second returns false without
        // touching the registry. This works because DeleteKeys goes through the virtual DeleteKey
        // for its subkeys.
        return ++Attempts == 2 ? false : TP1Registry::DeleteKey(AKeyName);
    }
};

TEST(RegistryDeleteKeysTest, StopsAtTheFirstFailure) {
    TRegistryTestKey key(L"refusing");
    TRefusingStore store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    TStringList sections;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        sections.Add(name);
    store.WriteSections(sections);
    // The listing tells which key is tried first, second and third; relying on a, b, c would tie
    // the test to the system's order.
    TStringList order;
    store.ReadSections(order);

    EXPECT_FALSE(store.DeleteKeys());
    EXPECT_EQ(store.Attempts, 2);
    EXPECT_FALSE(key.Exists(order.Strings(0)));
    EXPECT_TRUE(key.Exists(order.Strings(1)));
    EXPECT_TRUE(key.Exists(order.Strings(2))) << "the third is not attempted";
}

TEST_F(RegistryStoreTest, PositionsAreParsedLeniently) {
    struct TCase {
        const wchar_t* Text;
        TPoint Expected;
    };
    // The y part runs from its marker to the end, or is the whole text when there is no marker:
    // "42" gives y 42. In "y:3|x:4|" the y part is "3|x:4|", no number and so 0, while x is 4, cut
    // off by the last bar. The two parts are judged separately.
    for (const TCase& c :
         {TCase{L"x:120|y:-8", {120, -8}}, TCase{L"X:5|Y:6", {5, 6}}, TCase{L"x:a|y:b", {0, 0}},
          TCase{L"42", {0, 42}}, TCase{L"", {0, 0}}, TCase{L"y:3|x:4|", {4, 0}},
          // Only ASCII digits make a number, up to the end of the field.
          TCase{L"x:\uFF11\uFF12|y:1\u00B2", {0, 0}}, TCase{L"x:+7|y:-0", {7, 0}}}) {
        Store.WriteString(L"p", c.Text);
        EXPECT_EQ(Store.ReadPosition(L"p"), c.Expected) << testing::PrintToString(std::wstring(c.Text));
        // The default stands in for a missing value, not for one that cannot be parsed, so even
        // the stored empty text gives 0 and not 9.
        EXPECT_EQ(Store.ReadPosition(L"p", {9, 9}), c.Expected);
    }
}

class TTestForm : public TForm {
public:
    TTestForm() : TForm(L"TonelatchSettingsTestForm", {200, 100}) {}
};

TEST_F(RegistryStoreTest, FormPlacementIsWrittenAndAppliedFieldByField) {
    TTestForm form;
    form.SetLeft(10);
    form.SetTop(20);
    form.SetWidth(640);
    form.SetHeight(480);
    Store.WriteFormState(L"f", form);
    // The fields are left, top, width and height, in that order.
    EXPECT_EQ(Key.Query(L"f"), L"REG_SZ 10x20x640x480");

    // A capital X separates fields as well, and a minus sign belongs to the number after it.
    Store.WriteString(L"f", L"-8X-8x900x700"); // within the test screen, which bounds sizes
    Store.ReadFormState(L"f", form);
    EXPECT_EQ((std::vector<int>{form.Left(), form.Top(), form.Width(), form.Height()}),
              (std::vector<int>{-8, -8, 900, 700}));

    Store.WriteString(L"f", L"");
    Store.ReadFormState(L"f", form);
    Store.ReadFormState(L"missing", form);
    EXPECT_EQ(form.Left(), -8) << "an empty or missing placement changes nothing";

    Store.WriteString(L"f", L"1\u00B2x2x3x4");
    EXPECT_THROW(Store.ReadFormState(L"f", form), EConvertError) << "a superscript digit is no digit";

    // The fields are applied as they are read: left becomes 10 and top 20 before the missing width
    // fails as an empty number. The width stays at 900 from the placement above, so a caller that
    // catches the error is left with a form that has moved but not been resized.
    Store.WriteString(L"f", L"10x20");
    try {
        Store.ReadFormState(L"f", form);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"'' is not a valid integer value");
    }
    EXPECT_EQ((std::vector<int>{form.Left(), form.Top(), form.Width()}), (std::vector<int>{10, 20, 900}));
}

TEST(RegistryCopySectionTest, CopiesTextsAndIntegersUnderTheLocalMachine) {
    TRegistryTestKey source(L"copy-source", HKEY_LOCAL_MACHINE);
    TRegistryTestKey destination(L"copy-destination", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(source.Add(L"s", L"REG_SZ", L"text"));
    ASSERT_TRUE(source.Add(L"e", L"REG_EXPAND_SZ", L"%TEMP%\\x"));
    ASSERT_TRUE(source.Add(L"d", L"REG_DWORD", L"7"));
    ASSERT_TRUE(source.Add(L"b", L"REG_BINARY", L"00FF"));
    // The store itself is opened on the current user, yet CopySection takes both paths below the
    // local machine.
    TP1Registry store(HKEY_CURRENT_USER, lrsAuto);

    store.CopySection(source.Path(), L"");
    EXPECT_FALSE(destination.Exists()) << "an empty destination does nothing";
    store.CopySection(source.Path(), destination.Path());

    EXPECT_EQ(destination.Query(L"s"), L"REG_SZ text");
    // The expandable text arrives as a plain REG_SZ with its %TEMP% unexpanded, so the copy keeps
    // the characters but loses the type.
    EXPECT_EQ(destination.Query(L"e"), L"REG_SZ %TEMP%\\x");
    EXPECT_EQ(destination.Query(L"d"), L"REG_DWORD 0x7");
    // Query gives an empty text for a value that is not there: binary data is left out of the copy
    // without an error.
    EXPECT_EQ(destination.Query(L"b"), L"");
    EXPECT_EQ(store.Registry().CurrentPath(), L"Software") << "the calling store's key is untouched";
}

} // namespace

namespace {

TEST(RegistryRightsTest, AKeyTheUserMayOnlyReadCannotBeOpened) {
    TRegistryTestKey key(L"read-only");
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | WRITE_DAC, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    // Ten bytes are the four letters and the NUL at two bytes each. The value has to be written
    // now, before the rights are cut down.
    ASSERT_EQ(RegSetValueExW(raw, L"stored", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"here"), 10),
              ERROR_SUCCESS);
    // Everyone may read the key, nobody may change it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The P protects the list from entries inherited from the parent key, which could grant
    // writing again. The one entry allows everyone key read access, and what is not allowed is
    // denied.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    // The result is kept and checked after the clean-up, because a failing ASSERT returns at once
    // and would leave the descriptor and the handle behind.
    const LSTATUS set = RegSetKeySecurity(raw, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    RegCloseKey(raw);
    ASSERT_EQ(set, ERROR_SUCCESS);
    // The owner may always change the rights again, so the key can be removed afterwards.
    struct TRightsBack {
        const std::wstring& Path;
        // The object is declared after key and so is destroyed before it, also when the test is
        // skipped or an assertion ends it early. The rights are therefore back by the time the
        // scratch key is removed.
        ~TRightsBack() {
            HKEY owner = nullptr;
            PSECURITY_DESCRIPTOR full = nullptr;
            // WRITE_DAC is the one right asked for: an owner holds it whatever the list says,
            // while a request for full access would be turned down.
            if (RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, WRITE_DAC, &owner) == ERROR_SUCCESS &&
                ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                     &full, nullptr))
                RegSetKeySecurity(owner, DACL_SECURITY_INFORMATION, full);
            // LocalFree accepts null, so this needs no check when the conversion was not reached
            // or failed.
            LocalFree(full);
            if (owner)
                RegCloseKey(owner);
        }
    } rightsBack{key.Path()};
    HKEY probe = nullptr;
    // If the key opens for writing in spite of the list, the expectations below cannot hold, so
    // the test is skipped and not failed.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, KEY_SET_VALUE, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this system does not enforce registry key rights";
    }

    TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsReadWrite);

    EXPECT_EQ(store.Registry().CurrentKey(), nullptr)
        << "keys are opened with full access, so read rights are not enough";
    EXPECT_TRUE(store.KeyExists(key.Absolute())) << "but the key can be seen";
    // With no key open, the write raises as it does after CloseKey.
    EXPECT_THROW(store.WriteString(L"v", L"x"), ERegistryException);

    // A store that reads asks for read rights alone, and so reads what is there.
    TP1Registry reader(HKEY_CURRENT_USER, key.Absolute(), lrsRead);
    ASSERT_NE(reader.Registry().CurrentKey(), nullptr);
    EXPECT_EQ(reader.ReadString(L"stored", L"default"), L"here");
    // Here a key is open, but with read rights alone, so it is the write itself that is refused;
    // the caller sees the same exception type as with no key.
    EXPECT_THROW(reader.WriteString(L"v", L"x"), ERegistryException);
}

} // namespace
