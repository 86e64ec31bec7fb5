// The data-set helpers: copies, XML documents written by Python's xml.etree and read through the
// system's XML document model, a CSV file that Python's csv module reads back (ctest's
// dataset_csv_check), value assignment, type names, date fields and length-prefixed blocks.
#include "base/DataSet.h"
#include "base/Exception.h"
#include "base/Locale.h"
#include "base/Param.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "base/TextConversion.h"
#include "base/Variant.h"
#include "base/WideString.h"
#include "lib/Lib.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>
#include <msxml2.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using Microsoft::WRL::ComPtr;

namespace {

// The reference folder as Wine sees the host's path.
std::wstring ReferenceFile(const char* AName) {
    // getenv returns null when the variable is unset, and a std::string cannot be built from null.
    const char* folder = std::getenv("TONELATCH_DATASET_DIR");
    return HostPath(std::string(folder ? folder : "") + "/" + AName);
}

// Data must stay the first member: the field references below are initialised by calls on it, in
// declaration order. The constructor body then opens the set, ready for records.
struct TPeople {
    TDataSet Data;
    TField& Name = Data.AddField(L"Name", ftString);
    TField& Count = Data.AddField(L"Count", ftInteger);
    TField& When = Data.AddField(L"When", ftDateTime);

    TPeople() { Data.Open(); }
    // When is left unwritten, so records added here have no date.
    void Add(const wchar_t* AName, int32_t ACount) {
        Data.Append();
        Name.SetAsString(AName);
        Count.SetAsInteger(ACount);
        Data.Post();
    }
};

TEST(CopyDataSetTest, CopiesByNameAndComesBackToTheBookmark) {
    TPeople source;
    TDataSet target;
    // The target's field differs from the source's in case and type but is still matched. Count
    // and When have no counterpart in the target and are passed over, and Extra has none in the
    // source and stays null.
    TField& name = target.AddField(L"NAME", ftWideString);
    TField& extra = target.AddField(L"Extra", ftInteger);
    target.Open();
    EXPECT_EQ(TLib::CopyDataSet(source.Data, target), 0) << "an empty source";
    EXPECT_EQ(target.RecordCount(), 0);

    source.Add(L"one", 1);
    source.Add(L"two", 2);
    source.Add(L"three", 3);
    source.Data.First();
    // The cursor is placed on "two", neither first nor last, so that a real return to the bookmark
    // can be told from a cursor left at either end.
    source.Data.Next();
    EXPECT_EQ(TLib::CopyDataSet(source.Data, target), 3);
    EXPECT_EQ(source.Name.AsString(), L"two") << "back at the bookmark";
    EXPECT_FALSE(source.Data.ControlsDisabled());
    EXPECT_EQ(name.AsString(), L"three") << "the destination stays on the last appended record";
    EXPECT_TRUE(extra.IsNull());
    target.First();
    EXPECT_EQ(name.AsString(), L"one");
}

TEST(CopyDataSetTest, AFailedPostStillBringsTheSourceBack) {
    TPeople source;
    source.Add(L"fits", 1);
    // 70000 is beyond the 16-bit range of the target's Count, whose largest value is 32767. The
    // first record copies and the second raises, so the error comes in the middle of the walk.
    source.Add(L"too big", 70000);
    source.Data.First();
    TDataSet target;
    target.AddField(L"Count", ftSmallint);
    target.Open();
    EXPECT_THROW(TLib::CopyDataSet(source.Data, target), EDatabaseError);
    // The cursor and the controls have to be restored on the exception path as well, not only
    // after a complete copy.
    EXPECT_EQ(source.Name.AsString(), L"fits");
    EXPECT_FALSE(source.Data.ControlsDisabled());
}

// Copied onto itself a data set would never reach its end: refused before anything is appended.
TEST(CopyDataSetTest, ADataSetCopiedOntoItselfIsRefused) {
    TPeople people;
    people.Add(L"one", 1);
    people.Add(L"two", 2);
    people.Data.First();
    try {
        TLib::CopyDataSet(people.Data, people.Data);
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), L"CopyDataSet: A data set cannot be copied onto itself");
    }
    EXPECT_EQ(people.Data.RecordCount(), 2);
    EXPECT_EQ(people.Name.AsString(), L"one");
    EXPECT_FALSE(people.Data.ControlsDisabled());
}

class XmlTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TONELATCH_DATASET_DIR"))
            GTEST_SKIP() << "run by ctest, which writes the reference documents";
        // SUCCEEDED also accepts S_FALSE, which COM returns when the thread is already initialised
        // in the same mode.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    // A document made the way a caller should make one for outside text: MSXML 6, no DTD, no
    // external resources.
    static ComPtr<IXMLDOMDocument> NewDocument() {
        // MinGW declares IXMLDOMDocument2 without its identifier.
        static constexpr IID KDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
        // A program id that is not registered and a failed creation both end in a null pointer,
        // which callers have to check.
        CLSID document{};
        ComPtr<IXMLDOMDocument2> xml;
        if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &document)) ||
            FAILED(CoCreateInstance(document, nullptr, CLSCTX_INPROC_SERVER, KDocument2,
                                    reinterpret_cast<void**>(xml.GetAddressOf()))))
            return nullptr;
        VARIANT prohibit;
        VariantInit(&prohibit);
        prohibit.vt = VT_BOOL;
        // An Automation boolean is VARIANT_TRUE, which is -1, and not the C++ value true.
        prohibit.boolVal = VARIANT_TRUE;
        BSTR name = SysAllocString(L"ProhibitDTD");
        xml->setProperty(name, prohibit);
        // setProperty does not take over the name, so it is freed here.
        SysFreeString(name);
        xml->put_resolveExternals(VARIANT_FALSE);
        // With synchronous loading, load returns after parsing has ended. Otherwise its result
        // would not yet tell whether the document is well formed.
        xml->put_async(VARIANT_FALSE);
        return xml;
    }

    // The reference file loaded; with AKeepFailed a document that failed to load is handed out too.
    ComPtr<IXMLDOMDocument> Load(const char* AName, bool AKeepFailed = false) {
        ComPtr<IXMLDOMDocument> xml = NewDocument();
        if (!xml)
            return nullptr;
        VARIANT file;
        VariantInit(&file);
        file.vt = VT_BSTR;
        // The VARIANT owns this copy of the path, and VariantClear below frees it.
        file.bstrVal = SysAllocString(ReferenceFile(AName).c_str());
        VARIANT_BOOL loaded = VARIANT_FALSE;
        xml->load(file, &loaded);
        VariantClear(&file);
        // A failed document is normally turned into null. AKeepFailed hands it out, so that a test
        // can pass a document that exists but did not load.
        return loaded == VARIANT_TRUE || AKeepFailed ? xml : nullptr;
    }
};

// No document, one that failed to load and one without a root raise, and the records stay.
TEST_F(XmlTest, ADocumentWithoutRecordsToGiveKeepsTheDataSet) {
    // The file does not exist, so this document holds a load error, whereas the next one was never
    // loaded and simply has no content.
    const auto missing = Load("no-such-file.xml", true);
    ASSERT_NE(missing, nullptr);
    const auto empty = NewDocument();
    ASSERT_NE(empty, nullptr);
    const struct {
        const char* Case;
        IXMLDOMDocument* Document;
        const wchar_t* Message;
    } rows[] = {
        {"none", nullptr, L"XMLToDataSet: No XML document"},
        {"not loaded", missing.Get(), L"XMLToDataSet: The XML document did not load: "},
        {"no root", empty.Get(), L"XMLToDataSet: The XML document has no root element"},
    };
    for (const auto& row : rows) {
        // Each row gets its own data set with two records, so the outcome of one case cannot
        // affect the next.
        TPeople people;
        people.Add(L"kept", 1);
        people.Add(L"also kept", 2);
        people.Data.First();
        try {
            TLib::XMLToDataSet(people.Data, row.Document);
            ADD_FAILURE() << "no error: " << row.Case;
        } catch (const Exception& error) {
            // Searching backwards from position 0 matches at the start or not at all, which makes
            // this a prefix test. The load error's message goes on with a further reason that is
            // not pinned here.
            EXPECT_EQ(error.Message().rfind(row.Message, 0), 0u) << row.Case << ": " << ToUtf8(error.Message());
        }
        // Two records left means the document is checked before the old records are removed.
        EXPECT_EQ(people.Data.RecordCount(), 2) << row.Case;
        EXPECT_FALSE(people.Data.ControlsDisabled()) << row.Case;
    }
}

TEST_F(XmlTest, EachChildOfTheRootBecomesARecord) {
    const auto xml = Load("records.xml");
    ASSERT_NE(xml, nullptr);
    TPeople people;
    // This record must be gone afterwards: the import replaces the contents, so three records are
    // expected and not four.
    people.Add(L"replaced", 99);
    TLib::XMLToDataSet(people.Data, xml.Get());
    ASSERT_EQ(people.Data.RecordCount(), 3);
    people.Data.First();
    EXPECT_EQ(people.Name.AsString(), L"\u00c5sa \u00d6berg");
    EXPECT_EQ(people.Count.AsInteger(), 3);
    SYSTEMTIME when{};
    // The date arrives as text and is converted by the field. Decoding it shows that the time of
    // day survived too, down to second 34.
    ASSERT_TRUE(DecodeDateTime(people.When.AsDateTime(), when));
    EXPECT_EQ(when.wYear, 2013);
    EXPECT_EQ(when.wSecond, 34);
    people.Data.Next();
    EXPECT_EQ(people.Name.AsString(), L"\u65e5\u672c");
    EXPECT_EQ(people.Count.AsInteger(), -7);
    people.Data.Next();
    EXPECT_TRUE(people.When.IsNull()) << "an empty node";
    EXPECT_FALSE(people.Data.ControlsDisabled());
}

TEST_F(XmlTest, ANodeThatNamesNoFieldIsAnError) {
    const auto xml = Load("unknown-field.xml");
    ASSERT_NE(xml, nullptr);
    TPeople people;
    try {
        TLib::XMLToDataSet(people.Data, xml.Get());
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), L"Field 'Colour' not found");
    }
    // The record was begun before the unknown node was met. The exception leaves it pending, while
    // the controls are enabled again all the same.
    EXPECT_EQ(people.Data.State(), dsInsert) << "the record being appended stays unposted";
    EXPECT_FALSE(people.Data.ControlsDisabled());
}

TEST(SaveToFileCSVTest, TheFileForPythonsCsvModule) {
    if (!std::getenv("TONELATCH_DATASET_DIR"))
        GTEST_SKIP() << "run by ctest, which reads the file back with Python";
    // The entries cover a plain pair, spaces on both sides of the separator, letters outside
    // ASCII, and an entry without a separator.
    TStringList entries;
    for (const wchar_t* entry : {L"a=1", L"b c=x y", L"\u00e5\u00e4\u00f6=\u00f6", L"no separator"})
        entries.Add(entry);
    // The last argument is the row count. One more line than that count follows the header, so 2
    // gives three lines after it.
    TLib::SaveToFileCSV(ReferenceFile("export.csv"), entries, 2);
}

TEST(SaveToFileCSVTest, EmptyListsAndFilesThatCannotBeMade) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running at the same time from using the same file.
    const std::wstring file =
        std::wstring(temp) + L"tonelatch-empty-" + std::to_wstring(GetCurrentProcessId()) + L".csv";
    TLib::SaveToFileCSV(file, TStringList(), 0);
    // Share mode 0 asks for exclusive access, so the open fails if SaveToFileCSV still holds the
    // file. In that case read stays 0 and the comparison below fails.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char bytes[16] = {};
    DWORD read = 0;
    ReadFile(handle, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(handle);
    DeleteFileW(file.c_str());
    // With no entries each line is just its line end. A row count of 0 gives the header and one
    // more line, four bytes in all; the 16-byte buffer would also show surplus output.
    EXPECT_EQ(std::string(bytes, read), "\r\n\r\n");
    try {
        TLib::SaveToFileCSV(L"C:\\no such folder\\x.csv", TStringList(), 0);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        // Only the beginning is compared, because the system's own error text follows and depends
        // on its language.
        EXPECT_EQ(error.Message().rfind(L"Cannot create file \"C:\\no such folder\\x.csv\". ", 0), 0u)
            << ToUtf8(error.Message());
    }
}

// The largest row count is 2^31 lines after the header: counted past 32 bits and written a block at
// a time (here to the null device, which takes 4 GiB in a few seconds and keeps none of it).
TEST(SaveToFileCSVTest, TheLargestRowCountEnds) {
    // INT32_MAX is 2147483647, so 2147483648 lines follow the header, one more than a signed
    // 32-bit counter can hold. At two bytes a line that comes to just over 4 GiB.
    TLib::SaveToFileCSV(L"NUL", TStringList(), INT32_MAX);
    SUCCEED();
}

TEST(AssignValueTest, FieldsAndParametersByType) {
    TPeople people;
    people.Data.Append();
    people.Name.SetAsString(L"set");
    // The field holds "set" beforehand, so the null proves that blank text actively clears it.
    TLib::AssignValue(people.Name, Variant(L"   "), ftString);
    EXPECT_TRUE(people.Name.IsNull()) << "blank text clears";
    // Zero is a value and not a blank, so it is stored. The null Variant after it is what clears
    // the field.
    TLib::AssignValue(people.Count, Variant(0), ftInteger);
    EXPECT_FALSE(people.Count.IsNull());
    EXPECT_EQ(people.Count.AsInteger(), 0);
    TLib::AssignValue(people.Count, Variant::Null(), ftInteger);
    EXPECT_TRUE(people.Count.IsNull());

    // Type is what the caller asks for, and ExpectedType is what the parameter reports afterwards.
    // For the date types the text is stored as a string with each T or t turned into a space:
    // "2013-07-28T22:03:34" gets a space between date and time, and "Oct" loses its last letter.
    // The memo row shows that "Tea" is left alone.
    const struct {
        Variant Value;
        TFieldType Type;
        TFieldType ExpectedType;
        std::wstring ExpectedText;
    } rows[] = {
        {Variant(L"28 Oct 2013"), ftDate, ftString, L"28 Oc  2013"},
        {Variant(L"2013-07-28T22:03:34"), ftDateTime, ftString, L"2013-07-28 22:03:34"},
        {Variant(L"t"), ftTimeStamp, ftString, L" "},
        {Variant(42), ftString, ftString, L"42"},
        {Variant(42), ftInteger, ftInteger, L"42"},
        {Variant(L"Tea"), ftMemo, ftString, L"Tea"},
    };
    for (const auto& row : rows) {
        TParam param;
        TLib::AssignValue(param, row.Value, row.Type);
        EXPECT_EQ(param.Text(), row.ExpectedText) << ToUtf8(row.ExpectedText);
        EXPECT_EQ(param.DataType(), row.ExpectedType) << ToUtf8(row.ExpectedText);
    }
    // The parameter starts with text, so that the null afterwards comes from the assignment and
    // not from its initial state.
    TParam cleared;
    cleared.SetText(L"x");
    TLib::AssignValue(cleared, Variant(L""), ftString);
    EXPECT_TRUE(cleared.IsNull());

    EXPECT_TRUE(TLib::AssignValue(Variant::Null()).IsNull());
    EXPECT_EQ(TLib::AssignValue(Variant(L"copy")).ToString(), L"copy");
}

TEST(DataTypeAsStringTest, NamesInOrder) {
    EXPECT_EQ(TLib::DataTypeAsString(ftString), L"ftString");
    EXPECT_EQ(TLib::DataTypeAsString(ftTimeStampOffset), L"ftTimeStampOffset");
    EXPECT_EQ(TLib::DataTypeAsString(ftSingle), L"ftSingle");
    EXPECT_EQ(TLib::DataTypeAsString(ftAutoInc), L"ftAutoInc");
    // Both numbers are cast straight into the enumeration and have no name of their own, so the
    // lookup has to check its range before it picks one.
    EXPECT_EQ(TLib::DataTypeAsString(static_cast<TFieldType>(52)), L"ftUnknown");
    EXPECT_EQ(TLib::DataTypeAsString(static_cast<TFieldType>(255)), L"ftUnknown");
}

TEST(SetDateFieldTest, ZeroMeansNoDate) {
    TPeople people;
    people.Data.Append();
    // SetDateField takes the derived field type. A dynamic_cast to a reference throws if the field
    // is of another class.
    auto& when = dynamic_cast<TDateTimeField&>(people.When);
    TLib::SetDateField(when, TDateTime{0.5});
    EXPECT_EQ(when.AsDateTime().Value, 0.5);
    // The field holds 0.5 at this point, so a zero date clears an existing value and is not merely
    // skipped.
    TLib::SetDateField(when, TDateTime{0.0});
    EXPECT_TRUE(when.IsNull());
}

TEST(StreamBlockTest, BlocksBackToBack) {
    TMemoryStream abc, empty, blocks;
    abc.Write("ABC", 3);
    // Writing left abc positioned at its end, yet its full contents are expected in both blocks,
    // so WriteToStream does not depend on the source's position.
    TLib::WriteToStream(blocks, abc);
    TLib::WriteToStream(blocks, empty);
    TLib::WriteToStream(blocks, abc);
    // Each block is a two-byte length, low byte first, followed by the data: 5 bytes for "ABC", 2
    // for the empty stream and 5 again make 12. The count is passed because the text contains zero
    // bytes. The literals are split because A, B and C are hex digits and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(std::string(blocks.Data().begin(), blocks.Data().end()), std::string("\x03\x00"
                                                                                   "ABC\x00\x00\x03\x00"
                                                                                   "ABC",
                                                                                   12));

    // The writes left the position at the end, so the stream is rewound before the blocks are read
    // back in order.
    blocks.SetPosition(0);
    for (const char* expected : {"ABC", "", "ABC"}) {
        TMemoryStream read;
        TLib::ReadFromStream(blocks, read);
        EXPECT_EQ(std::string(read.Data().begin(), read.Data().end()), expected);
        // The filled stream is handed back at its start, so a caller can read it without
        // rewinding.
        EXPECT_EQ(read.Position(), 0u);
    }
    TMemoryStream nothing;
    EXPECT_THROW(TLib::ReadFromStream(blocks, nothing), EStreamError) << "no length left";

    TMemoryStream shortBlock, into;
    // The length promises five bytes but two follow, so the read has to fail and not return a
    // short block.
    shortBlock.Write("\x05\x00"
                     "AB",
                     4);
    shortBlock.SetPosition(0);
    try {
        TLib::ReadFromStream(shortBlock, into);
        FAIL() << "no error";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.Message(), L"Stream read error");
    }
}

TEST(StreamBlockTest, AStreamTooLargeForTheLengthIsRefused) {
    TMemoryStream largest, tooLarge, out;
    const std::string bytes(65536, 'x');
    // 65535 is the largest length two bytes can express. With its prefix the block takes 65537
    // bytes, while one byte more of data has no valid length.
    largest.Write(bytes.data(), 65535);
    tooLarge.Write(bytes.data(), 65536);
    TLib::WriteToStream(out, largest);
    EXPECT_EQ(out.Size(), 65537u);
    EXPECT_THROW(TLib::WriteToStream(out, tooLarge), EStreamError);
    // The size is unchanged, so the length is checked before the prefix goes out. A prefix without
    // its data would make the blocks after it unreadable.
    EXPECT_EQ(out.Size(), 65537u) << "nothing written";
}

} // namespace
