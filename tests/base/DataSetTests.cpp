// The in-memory data set: cursor, states, bookmarks, field lookup and the fields' conversions.
#include "base/DataSet.h"
#include "base/Locale.h"
#include "base/Param.h"

#include <gtest/gtest.h>

namespace {

// Opens a data set with three fields before each test. The pointers refer to fields that belong to
// Data and follow its cursor, so moving the cursor changes what they read.
class DataSetTest : public testing::Test {
protected:
    void SetUp() override {
        Name = &Data.AddField(L"Name", ftString);
        Count = &Data.AddField(L"Count", ftInteger);
        When = &Data.AddField(L"When", ftDateTime);
        Data.Open();
    }
    // Leaves the cursor on the new record and the set outside the edit and insert states. When is
    // not written.
    void AddRecord(const wchar_t* AName, int32_t ACount) {
        Data.Append();
        Name->SetAsString(AName);
        Count->SetAsInteger(ACount);
        Data.Post();
    }
    TDataSet Data;
    TField* Name = nullptr;
    TField* Count = nullptr;
    TField* When = nullptr;
};

TEST_F(DataSetTest, AppendPostAndWalkInOrder) {
    EXPECT_TRUE(Data.Eof()) << "empty";
    AddRecord(L"one", 1);
    AddRecord(L"two", 2);
    AddRecord(L"three", 3);
    EXPECT_EQ(Data.RecordCount(), 3);
    std::wstring seen;
    for (Data.First(); !Data.Eof(); Data.Next())
        seen += Name->AsString() + L";";
    EXPECT_EQ(seen, L"one;two;three;");
    EXPECT_EQ(Name->AsString(), L"three") << "past the end the cursor stays on the last record";
}

TEST_F(DataSetTest, EditCancelDeleteAndBookmarks) {
    AddRecord(L"one", 1);
    AddRecord(L"two", 2);
    AddRecord(L"three", 3);
    // Moves to "two", the middle record, so that a neighbour can later be deleted without touching
    // the bookmarked one.
    Data.First();
    Data.Next();
    const auto bookmark = Data.GetBookmark();
    Data.Edit();
    Count->SetAsInteger(20);
    // Cancel discards the pending 20 and brings back the posted 2.
    Data.Cancel();
    EXPECT_EQ(Count->AsInteger(), 2);
    Data.Edit();
    Count->SetAsInteger(22);
    Data.First(); // moving posts the pending edit
    Data.GotoBookmark(bookmark);
    EXPECT_EQ(Count->AsInteger(), 22);
    Data.First();
    // Deleting "one" moves "two" from index 1 to index 0. The bookmark still finds it, so a
    // bookmark identifies a record and not a position.
    Data.Delete();
    EXPECT_TRUE(Data.BookmarkValid(bookmark)) << "another record's deletion keeps it";
    Data.GotoBookmark(bookmark);
    EXPECT_EQ(Name->AsString(), L"two");
    Data.Delete();
    EXPECT_FALSE(Data.BookmarkValid(bookmark));
    EXPECT_THROW(Data.GotoBookmark(bookmark), EDatabaseError);
    // Delete moves on to a remaining record by itself, so the loop needs no Next, which would skip
    // records. Eof becomes true once the set is empty.
    while (!Data.Eof())
        Data.Delete();
    EXPECT_EQ(Data.RecordCount(), 0);
}

TEST_F(DataSetTest, FieldsAreFoundWithoutRegardToCase) {
    EXPECT_EQ(Data.FindField(L"COUNT"), Count);
    EXPECT_EQ(Data.FindField(L"missing"), nullptr);
    try {
        // The message is checked too, so the exception is caught by hand. It repeats the name as
        // the caller spelled it.
        Data.FieldByName(L"Missing");
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), L"Field 'Missing' not found");
    }
    EXPECT_NE(dynamic_cast<TDateTimeField*>(When), nullptr);
    EXPECT_EQ(When->ClassName(), L"TDateTimeField");
}

TEST_F(DataSetTest, WritesNeedTheEditOrInsertState) {
    AddRecord(L"one", 1);
    // Post ended the insert state, so a write without a new Edit or Append is refused.
    EXPECT_THROW(Name->SetAsString(L"x"), EDatabaseError);
    Data.Close();
    EXPECT_THROW(Data.Append(), EDatabaseError);
    EXPECT_THROW(Data.AddField(L"Count", ftInteger), EDatabaseError) << "a name that is taken";
}

TEST_F(DataSetTest, FieldsConvertToTheirOwnType) {
    Data.Append();
    Count->SetValue(Variant(L"42"));
    // The field converts on assignment: text goes in and a 64-bit integer comes out, whatever type
    // the caller's Variant had.
    EXPECT_EQ(Count->Value().VarType(), varInt64);
    EXPECT_EQ(Count->AsString(), L"42");
    Name->SetValue(Variant(7));
    EXPECT_EQ(Name->AsString(), L"7");
    When->SetValue(Variant(L"2013-07-28 22:03:34"));
    SYSTEMTIME fields{};
    ASSERT_TRUE(DecodeDateTime(When->AsDateTime(), fields));
    EXPECT_EQ(fields.wHour, 22);
    EXPECT_EQ(fields.wSecond, 34);
    // A number is taken unchanged as the date value, while text is parsed.
    When->SetValue(Variant(2.75));
    EXPECT_EQ(When->AsDateTime().Value, 2.75);
    // Text that is no number and a day that does not exist raise different exception types. The
    // Count check further down shows that the refused assignment left 42 in place.
    EXPECT_THROW(Count->SetValue(Variant(L"many")), EVariantError);
    EXPECT_THROW(When->SetValue(Variant(L"2013-02-30")), EConvertError);
    Name->SetValue(Variant::Null());
    EXPECT_TRUE(Name->IsNull());
    EXPECT_EQ(Name->AsString(), L"");
    EXPECT_EQ(Count->AsInteger(), 42);

    TDataSet small;
    TField& tiny = small.AddField(L"Tiny", ftSmallint);
    small.Open();
    small.Append();
    // 40000 fits the int32_t argument but not a 16-bit field, whose largest value is 32767, so the
    // field itself has to check the range.
    EXPECT_THROW(tiny.SetAsInteger(40000), EDatabaseError);
}

// Disabling is counted. After two calls the first EnableControls leaves the count at one, and the
// second releases the controls.
TEST_F(DataSetTest, ControlsAreDisabledAsOftenAsAsked) {
    Data.DisableControls();
    Data.DisableControls();
    Data.EnableControls();
    EXPECT_TRUE(Data.ControlsDisabled());
    Data.EnableControls();
    EXPECT_FALSE(Data.ControlsDisabled());
}

TEST(ParamTest, TextValueAndClear) {
    TParam param(L"p");
    EXPECT_TRUE(param.IsNull());
    param.SetText(L"abc");
    EXPECT_EQ(param.DataType(), ftString);
    EXPECT_EQ(param.Text(), L"abc");
    param.Clear();
    EXPECT_TRUE(param.IsNull());
    TParam number(L"n");
    // SetText makes the parameter a string, whereas SetValue takes the type from the Variant, here
    // an integer.
    number.SetValue(Variant(5));
    EXPECT_EQ(number.DataType(), ftInteger);
    EXPECT_EQ(number.Text(), L"5");
}

} // namespace
