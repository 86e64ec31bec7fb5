// Data-set records to and from registry keys, in the prefix's real registry, read back with
// Wine's reg.exe.
#include "RegistryTestKey.h"

#include "base/DataSet.h"
#include "base/Exception.h"
#include "settings/P1Registry.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Moves TDataSet records into registry keys and back through TP1Registry, and checks both
// directions. An opened set of five typed fields is filled by appending and posting, then the
// store writes one record to a named key or each record to a subkey named by its Id. What was
// written is mostly checked through the test key's reg.exe queries, so a mistake shared by the
// store's reading and writing would still show. Loading is checked on the fields themselves. The
// failure cases look at what has to survive: stored keys, data set state, enabled controls and the
// store's current key.
struct TRecords {
    TDataSet Data;
    // These references are bound while members are initialised in declaration order, so Data has
    // to stay above them. The constructor body opens the set only after all five fields have been
    // added.
    TField& Id = Data.AddField(L"Id", ftString);
    TField& Name = Data.AddField(L"Name", ftString);
    TField& Count = Data.AddField(L"Count", ftInteger);
    TField& Ratio = Data.AddField(L"Ratio", ftFloat);
    TField& When = Data.AddField(L"When", ftDateTime);

    TRecords() { Data.Open(); }
    // Leaves Ratio and When unset. The new record is still current after Post, so a test can call
    // Edit straight away to fill them in.
    void Add(const wchar_t* AId, const wchar_t* AName, int32_t ACount) {
        Data.Append();
        Id.SetAsString(AId);
        Name.SetAsString(AName);
        Count.SetAsInteger(ACount);
        Data.Post();
    }
};

// Catches only Exception; any other type escapes and fails the test. The "(no error)" text lets a
// caller compare against the case where nothing was raised.
std::wstring MessageOf(const std::function<void()>& ACall) {
    try {
        ACall();
    } catch (const Exception& error) {
        return error.Message();
    }
    return L"(no error)";
}

class DataSetTransferTest : public testing::Test {
protected:
    // Key must come before Store, whose base path is taken from it. Destruction runs the other
    // way, so the store is gone before Key deletes the tree.
    TRegistryTestKey Key{L"transfer"};
    TP1Registry Store{HKEY_CURRENT_USER, Key.Absolute(), lrsAuto};
    TRecords Records;
};

TEST_F(DataSetTransferTest, OneRecordIntoAnExistingKey) {
    Records.Add(L"r1", L"abc", 5);
    Records.Data.First();
    Records.Data.Edit();
    // Gives Ratio a value, so that its absence from the key later is due to its type and not to a
    // null field.
    Records.Ratio.SetAsFloat(0.5);
    Records.Data.Post();
    // With false as second argument OpenKey creates the key, with true it only opens an existing
    // one. It also makes that key current, so the next line returns to the base path, the one the
    // save must restore.
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\one", false));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute(), true));
    Store.SaveFromDataset(Key.Absolute() + L"\\one", &Records.Data);
    EXPECT_EQ(Key.Query(L"Name", L"one"), L"REG_SZ abc");
    EXPECT_EQ(Key.Query(L"Count", L"one"), L"REG_DWORD 0x5");
    EXPECT_EQ(Key.Query(L"Ratio", L"one"), L"") << "no float in the single-record table";
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path()) << "the key current before comes back";

    Store.SaveFromDataset(Key.Absolute() + L"\\missing", &Records.Data);
    EXPECT_FALSE(Key.Exists(L"missing")) << "never created";
    EXPECT_EQ(Store.Registry().CurrentPath(), Key.Path());
    EXPECT_EQ(MessageOf([&] { Store.SaveFromDataset(L"", nullptr); }), L"P1Registry: Dataset not assigned");
    EXPECT_EQ(MessageOf([&] { Store.LoadKeyToDataset(L"", nullptr, false); }),
              L"P1Registry: Dataset not assigned");
}

TEST_F(DataSetTransferTest, OneKeyIntoTheFirstOrANewRecord) {
    ASSERT_TRUE(Key.Add(L"Name", L"REG_SZ", L"loaded"));
    ASSERT_TRUE(Key.Add(L"Count", L"REG_DWORD", L"9"));
    Records.Add(L"r1", L"first", 1);
    Records.Add(L"r2", L"second", 2);
    Records.Data.Edit();
    Records.Ratio.SetAsFloat(1.5);
    Records.Data.Post();

    // A blank path means the store's current key, here the base path. With false the values
    // overwrite the first record, although r2 is the current one.
    Store.LoadKeyToDataset(L"", &Records.Data, false);
    EXPECT_EQ(Records.Data.RecordCount(), 2);
    Records.Data.First();
    EXPECT_EQ(Records.Name.AsString(), L"loaded");
    EXPECT_EQ(Records.Count.AsInteger(), 9);
    EXPECT_TRUE(Records.Id.IsNull()) << "no value Id: cleared";
    EXPECT_EQ(Records.Data.State(), dsBrowse);

    // With true a record is appended instead, taking the count from 2 to 3, and it is the current
    // one afterwards.
    Store.LoadKeyToDataset(Key.Absolute(), &Records.Data, true);
    EXPECT_EQ(Records.Data.RecordCount(), 3);
    EXPECT_TRUE(Records.Ratio.IsNull()) << "a type it does not read is still cleared";

    TRecords empty;
    // With no first record to overwrite, false has to add one.
    Store.LoadKeyToDataset(L"", &empty.Data, false);
    EXPECT_EQ(empty.Data.RecordCount(), 1);
}

TEST_F(DataSetTransferTest, AKeyThatCannotBeOpenedLoadsNothing) {
    Records.Add(L"r1", L"kept", 1);
    // A load that fell back to the current key would find this value and overwrite "kept".
    ASSERT_TRUE(Key.Add(L"Name", L"REG_SZ", L"current key's value"));
    EXPECT_EQ(MessageOf([&] { Store.LoadKeyToDataset(Key.Absolute() + L"\\missing", &Records.Data, false); }),
              L"Unable to access key " + Key.Absolute() + L"\\missing");
    Records.Data.First();
    EXPECT_EQ(Records.Name.AsString(), L"kept");
    EXPECT_EQ(Records.Data.RecordCount(), 1);
    EXPECT_EQ(Records.Data.State(), dsBrowse);
    EXPECT_FALSE(Key.Exists(L"missing"));
}

TEST_F(DataSetTransferTest, AllRecordsIntoSubkeysByIdAndBack) {
    // Creates b and stale below it, then steps back to b so that Old lands there. Record b
    // therefore meets a key with both a value and a subkey, which shows whether saving replaces or
    // merges. The store is still on b when the save deletes it.
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\b\\stale", false));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\b", false));
    Store.WriteString(L"Old", L"gone soon");
    Records.Add(L"a", L"first", 1);
    Records.Data.Edit();
    Records.Ratio.SetAsFloat(2.5);
    // Two days and three quarters: the fraction is the time of day, and it is gone when the value
    // is loaded back as 2.0.
    Records.When.SetAsDateTime(TDateTime{2.75});
    Records.Data.Post();
    Records.Data.Append();
    Records.Id.SetAsString(L"b");
    Records.Ratio.SetAsFloat(3.5);
    Records.Data.Post();

    // A field list raises even when it is empty; passing null is the form that saves.
    EXPECT_EQ(MessageOf([&] {
                  TStringList fields;
                  Store.SaveKeysFromDataset(Records.Data, &fields);
              }),
              L"Doesn't work yet");
    EXPECT_EQ(Store.SaveKeysFromDataset(Records.Data, nullptr), 0);
    // The two ratios together pin the rounding: truncation would give 2 and 3, rounding halves up
    // 3 and 4, and only halves to even gives 2 and 4.
    EXPECT_EQ(Key.Query(L"Ratio", L"a"), L"REG_DWORD 0x2") << "2.5 to the even neighbour";
    EXPECT_EQ(Key.Query(L"Ratio", L"b"), L"REG_DWORD 0x4");
    EXPECT_EQ(Key.Query(L"Id", L"b"), L"REG_SZ b");
    EXPECT_EQ(Key.Query(L"Name", L"b"), L"") << "a null field is not written";
    EXPECT_EQ(Key.Query(L"Old", L"b"), L"") << "the old key went with its values";
    EXPECT_FALSE(Key.Exists(L"b\\stale")) << "and its subkeys";

    TRecords loaded;
    TP1Registry reader(HKEY_CURRENT_USER, Key.Absolute(), lrsAuto);
    EXPECT_EQ(reader.LoadKeysToDataset(loaded.Data), 0);
    ASSERT_EQ(loaded.Data.RecordCount(), 2);
    // Looks records up by Id, so the test does not depend on the order in which the subkeys are
    // listed.
    for (loaded.Data.First(); !loaded.Data.Eof(); loaded.Data.Next()) {
        if (loaded.Id.AsString() == L"a") {
            EXPECT_EQ(loaded.When.AsDateTime().Value, 2.0) << "only the whole day";
            EXPECT_EQ(loaded.Ratio.AsFloat(), 2.0);
            EXPECT_EQ(loaded.Name.AsString(), L"first");
        }
    }
    EXPECT_EQ(reader.Registry().CurrentPath(), Key.Path()) << "the base path is current again";
}

TEST_F(DataSetTransferTest, SubkeysWithoutValuesGiveNoRecordAndAutoIncValuesAreSkipped) {
    TDataSet data;
    TField& id = data.AddField(L"Id", ftString);
    TField& number = data.AddField(L"Number", ftAutoInc);
    TField& name = data.AddField(L"Name", ftString);
    data.Open();
    // Leaves "empty" without values and "full" as the current key, so the three writes below go to
    // "full".
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\empty", false));
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\full", false));
    Store.WriteInteger(L"Number", 7);
    Store.WriteString(L"Name", L"full one");
    Store.WriteString(L"Unknown", L"no such field");

    TP1Registry reader(HKEY_CURRENT_USER, Key.Absolute(), lrsAuto);
    EXPECT_EQ(reader.LoadKeysToDataset(data), 0);
    ASSERT_EQ(data.RecordCount(), 1);
    data.First();
    // No value Id was written, so this text can only come from the subkey's name.
    EXPECT_EQ(id.AsString(), L"full");
    EXPECT_EQ(name.AsString(), L"full one");
    EXPECT_TRUE(number.IsNull()) << "skipped without an error";

    data.Edit();
    number.SetAsInteger(3);
    data.Post();
    // Loading passes over an AutoInc value, but saving a record that holds one raises. The error
    // must not leave the data set's controls disabled.
    EXPECT_EQ(MessageOf([&] { Store.SaveKeysFromDataset(data, nullptr); }),
              L"RegistryToDataset: Cannot read to a AutoInc field");
    EXPECT_FALSE(data.ControlsDisabled());
}

// An Id that does not name one key right below the base path is refused before anything is
// deleted: the base path, its other records and keys elsewhere all stay.
TEST_F(DataSetTransferTest, AnIdThatNamesNoRecordKeyDeletesNothing) {
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\keep", false));
    Store.WriteString(L"Name", L"kept");
    ASSERT_TRUE(Store.OpenKey(Key.Absolute(), false));
    Store.WriteString(L"BaseValue", L"kept too");
    // A second test key outside the base path, removed by its own destructor, to show that a
    // refused Id does no harm elsewhere.
    const TRegistryTestKey sibling(L"transfer-sibling");
    ASSERT_TRUE(Store.OpenKey(sibling.Absolute() + L"\\victim", false));
    // Keeps only the last part of the sibling's path: with process id 1234 the Id is
    // "..\..\transfer-sibling-1234\victim".
    const std::wstring up = L"..\\..\\" + sibling.Path().substr(sibling.Path().rfind(L'\\') + 1) + L"\\victim";
    const struct {
        const wchar_t* Case;
        std::wstring Id;
        // Tells a field never set from one set to an empty text. Both are refused with nothing
        // between the quotes.
        bool Null;
    } rows[] = {
        {L"blank", L"", false},  {L"blanks", L"   ", false},       {L"null", L"", true},
        {L"dot", L".", false},   {L"dots", L"..", false},         {L"backslash", L"keep\\x", false},
        {L"up", up, false},      {L"leading", L"\\keep", false},  {L"too long", std::wstring(256, L'k'), false},
    };
    for (const auto& row : rows) {
        TRecords records;
        records.Data.Append();
        if (!row.Null)
            records.Id.SetAsString(row.Id);
        records.Name.SetAsString(L"new");
        records.Data.Post();
        // The setup left the store on the sibling's victim key, so the base path is made current
        // before saving.
        ASSERT_TRUE(Store.OpenKey(Key.Absolute(), false));
        // The message quotes the Id untrimmed: three blanks appear as three blanks.
        EXPECT_EQ(MessageOf([&] { Store.SaveKeysFromDataset(records.Data, nullptr); }),
                  L"P1Registry: Invalid record Id: \"" + (row.Null ? std::wstring() : row.Id) + L"\"")
            << testing::PrintToString(std::wstring(row.Case));
        EXPECT_FALSE(records.Data.ControlsDisabled());
        EXPECT_EQ(Key.Query(L"Name", L"keep"), L"REG_SZ kept") << testing::PrintToString(std::wstring(row.Case));
        EXPECT_EQ(Key.Query(L"BaseValue"), L"REG_SZ kept too") << testing::PrintToString(std::wstring(row.Case));
        EXPECT_TRUE(sibling.Exists(L"victim")) << testing::PrintToString(std::wstring(row.Case));
    }
}

// Every value of a record is converted before its key is replaced: a value the store cannot take
// leaves the stored record whole.
TEST_F(DataSetTransferTest, AValueThatCannotBeStoredKeepsTheOldRecord) {
    ASSERT_TRUE(Store.OpenKey(Key.Absolute() + L"\\r1", false));
    Store.WriteString(L"Name", L"old name");
    Store.WriteInteger(L"Size", 7);
    TDataSet data;
    TField& id = data.AddField(L"Id", ftString);
    TField& name = data.AddField(L"Name", ftString);
    TField& size = data.AddField(L"Size", ftLargeint);
    data.Open();
    data.Append();
    id.SetAsString(L"r1");
    name.SetAsString(L"new name");
    // 2 to the power 40 does not fit a 32-bit REG_DWORD. Size comes after Name, so a save that
    // wrote each value as it converted it would already have replaced the old name.
    size.SetValue(Variant(int64_t{1} << 40));
    data.Post();
    EXPECT_NE(MessageOf([&] { Store.SaveKeysFromDataset(data, nullptr); }), L"(no error)");
    EXPECT_EQ(Key.Query(L"Name", L"r1"), L"REG_SZ old name");
    EXPECT_EQ(Key.Query(L"Size", L"r1"), L"REG_DWORD 0x7");
    EXPECT_FALSE(data.ControlsDisabled());

    // Changes only the size on the same record, which shows that the value alone caused the
    // refusal and that the data set is still usable.
    data.Edit();
    size.SetValue(Variant(int64_t{9}));
    data.Post();
    EXPECT_EQ(Store.SaveKeysFromDataset(data, nullptr), 0);
    EXPECT_EQ(Key.Query(L"Name", L"r1"), L"REG_SZ new name");
    EXPECT_EQ(Key.Query(L"Size", L"r1"), L"REG_DWORD 0x9");
}

// A Largeint past the Integer range is an error the caller catches by its standard base and goes
// on from (in a 32-bit process as in a 64-bit one), with no key made for the record.
TEST_F(DataSetTransferTest, ALargeintPastTheIntegerRangeIsCaughtAsAStandardException) {
    TDataSet data;
    TField& id = data.AddField(L"Id", ftString);
    TField& size = data.AddField(L"Size", ftLargeint);
    data.Open();
    data.Append();
    id.SetAsString(L"big");
    // Above 2,147,483,647, the largest 32-bit signed integer.
    size.SetValue(Variant(int64_t{5'000'000'000}));
    data.Post();
    std::string caught;
    // Written out instead of using MessageOf, because the point is catching by std::exception and
    // reading what().
    try {
        Store.SaveKeysFromDataset(data, nullptr);
    } catch (const std::exception& error) {
        caught = error.what();
    }
    EXPECT_EQ(caught, "Could not convert variant of type (Int64) into type (Integer)");
    EXPECT_FALSE(Key.Exists(L"big"));
    EXPECT_FALSE(data.ControlsDisabled());
}

// A base path without a leading backslash: every record key still lies directly below it, and
// reading creates no key.
TEST(DataSetTransferPathTest, RecordKeysResolveFromARelativeBasePath) {
    const TRegistryTestKey key(L"relative");
    TP1Registry store(HKEY_CURRENT_USER, key.Path(), lrsAuto);
    TRecords records;
    records.Add(L"one", L"1", 1);
    records.Add(L"two", L"2", 2);
    store.SaveKeysFromDataset(records.Data, nullptr);
    EXPECT_TRUE(key.Exists(L"one"));
    EXPECT_TRUE(key.Exists(L"two")) << "not nested under the previous record";
    // If the base path were resolved from the current key, the second record would land here,
    // below the first one's key.
    EXPECT_FALSE(key.Exists(L"one\\" + key.Path()));

    // The leading backslash makes this path absolute. It puts the store on a key without subkeys,
    // so a listing taken from there would load no records.
    ASSERT_TRUE(store.OpenKey(L"\\" + key.Path() + L"\\one", true));
    TRecords loaded;
    store.LoadKeysToDataset(loaded.Data);
    EXPECT_EQ(loaded.Data.RecordCount(), 2) << "listed from the base path, not from the current key";
    EXPECT_FALSE(key.Exists(L"one\\one")) << "no key created while reading";
    EXPECT_FALSE(key.Exists(L"one\\two"));
}

// Values of any type and length under the record keys: the all-records load never raises, and the
// single-record load raises only the store's own errors, with the record posted either way.
TEST_F(DataSetTransferTest, RandomValues) {
    TRandomInput random("LoadKeysToDataset");
    const DWORD types[] = {REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_QWORD, REG_MULTI_SZ, REG_NONE};
    const wchar_t* names[] = {L"Id", L"Name", L"Count", L"Ratio", L"When", L"Other"};
    const std::wstring record = Key.Path() + L"\\random";
    while (random.KeepGoing()) {
        // Clears the values of the previous round; on the first round there is nothing to delete
        // and the result is ignored.
        RegDeleteTreeW(HKEY_CURRENT_USER, record.c_str());
        HKEY created = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, record.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr);
        RegCloseKey(created);
        std::string shown;
        for (const wchar_t* name : names) {
            if (random.Below(3) == 0)
                continue;
            // Between 0 and 11 bytes whatever the type, so a REG_DWORD may hold 7 bytes and a text
            // may be odd-sized or lack its NUL.
            std::string bytes(random.Below(12), '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random.Below(256));
            const DWORD type = types[random.Below(std::size(types))];
            RegSetKeyValueW(HKEY_CURRENT_USER, record.c_str(), name, type, bytes.data(),
                            static_cast<DWORD>(bytes.size()));
            shown += " " + std::to_string(type) + ":" + TRandomInput::Show(bytes);
        }
        random.Call(shown, [&] {
            TRecords all;
            TP1Registry reader(HKEY_CURRENT_USER, Key.Absolute(), lrsAuto);
            reader.LoadKeysToDataset(all.Data);
            // No record is right when every name was skipped, since a subkey without values gives
            // none.
            EXPECT_LE(all.Data.RecordCount(), 1);
            TRecords one;
            try {
                // The key always opens here, so a record is added to the empty set before a value
                // can fail. Errors other than the two caught below escape and fail the round.
                reader.LoadKeyToDataset(Key.Absolute() + L"\\random", &one.Data, false);
            } catch (const ERegistryException&) {
            } catch (const EConvertError&) {
            }
            EXPECT_EQ(one.Data.State(), dsBrowse);
            EXPECT_EQ(one.Data.RecordCount(), 1);
        });
    }
}

} // namespace
