#include "base/Exception.h"
#include "base/Handles.h"
#include "base/TextConversion.h"
#include "lib/Lib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The folder the host's reference data was written to, as a Windows path (Wine maps / to Z:\).
std::wstring ReferenceFolder() {
    wchar_t value[1024]{};
    if (!GetEnvironmentVariableW(L"TONELATCH_HOST_REFERENCE", value, 1024))
        return L"";
    std::wstring path = value;
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    return path + L"\\";
}

std::string ReadAll(const std::wstring& AFile) {
    const TUniqueHandle file(
        CreateFileW(AFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string data;
    char buffer[4096];
    DWORD read = 0;
    while (file.get() != INVALID_HANDLE_VALUE &&
           ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read)
        data.append(buffer, read);
    return data;
}

std::vector<std::string> Lines(const std::string& AText) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = AText.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(AText.substr(start, end - start));
    return lines;
}

TEST(Md5Test, MatchesTheRfc1321TestSuite) {
    struct TCase {
        const wchar_t* Text;
        const wchar_t* Digest;
    };
    for (const TCase& c :
         {TCase{L"", L"d41d8cd98f00b204e9800998ecf8427e"}, TCase{L"a", L"0cc175b9c0f1b6a831c399e269772661"},
          TCase{L"abc", L"900150983cd24fb0d6963f7d28e17f72"},
          TCase{L"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
          TCase{L"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
          TCase{L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                L"d174ab98d277d9f5a5611c2c9f419d9f"},
          TCase{L"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                L"57edf4a22be3c955ac49da2e2107b67a"}})
        EXPECT_EQ(TLib::MD5CheckSumString(c.Text), c.Digest) << testing::PrintToString(std::wstring(c.Text));
}

TEST(Md5Test, UnitsAbove127CountAsQuestionMarks) {
    EXPECT_EQ(TLib::MD5CheckSumString(L"\u00E9"), TLib::MD5CheckSumString(L"?"));
    EXPECT_EQ(TLib::MD5CheckSumString(L"a\U00010428b"), TLib::MD5CheckSumString(L"a??b"));
}

TEST(Md5Test, FilesMatchTheHostsMd5sum) {
    const std::wstring folder = ReferenceFolder();
    ASSERT_FALSE(folder.empty()) << "the host_reference fixture sets TONELATCH_HOST_REFERENCE";
    const std::vector<std::string> lines = Lines(ReadAll(folder + L"md5.txt"));
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        const std::wstring digest = FromUtf8(line.substr(0, 32)), name = FromUtf8(line.substr(34));
        EXPECT_EQ(TLib::MD5CheckSum(folder + name), digest) << line;
    }
}

TEST(Md5Test, AMissingOrLockedFileGivesEmptyText) {
    EXPECT_EQ(TLib::MD5CheckSum(L"C:\\no such folder\\x.bin"), L"");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring name = std::wstring(temp) + L"tonelatch-md5-locked.bin";
    {
        // Someone is writing the file: it may not be read for a checksum meanwhile.
        const TUniqueHandle writer(CreateFileW(name.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0,
                                               nullptr));
        ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(TLib::MD5CheckSum(name), L"");
    }
    // Another reader is fine.
    const TUniqueHandle reader(
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(TLib::MD5CheckSum(name), L"d41d8cd98f00b204e9800998ecf8427e");
    DeleteFileW(name.c_str());
}

TEST(Base64Test, MatchesTheRfc4648Vectors) {
    struct TCase {
        const wchar_t *Text, *Code;
    };
    for (const TCase& c :
         {TCase{L"", L""}, TCase{L"f", L"Zg=="}, TCase{L"fo", L"Zm8="}, TCase{L"foo", L"Zm9v"},
          TCase{L"foob", L"Zm9vYg=="}, TCase{L"fooba", L"Zm9vYmE="}, TCase{L"foobar", L"Zm9vYmFy"}}) {
        EXPECT_EQ(TLib::Base64EncodeString(c.Text), c.Code);
        EXPECT_EQ(TLib::Base64DecodeString(c.Code), c.Text);
    }
}

TEST(Base64Test, EncodesUtf8LikeCoreutils) {
    const std::wstring folder = ReferenceFolder();
    ASSERT_FALSE(folder.empty());
    const std::vector<std::string> lines = Lines(ReadAll(folder + L"base64.txt"));
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        EXPECT_EQ(TLib::Base64EncodeString(FromUtf8(line.substr(0, tab))), FromUtf8(line.substr(tab + 1)))
            << line;
    }
}

TEST(Base64Test, DecodingDropsBlanksAndReadsBytesThroughTheAnsiCodePage) {
    EXPECT_EQ(TLib::Base64DecodeString(L" SGVs\r\nbG8=\t"), L"Hello");
    EXPECT_EQ(TLib::Base64DecodeString(TLib::Base64EncodeString(L"Hello")), L"Hello");
    // 'é' is encoded as its two UTF-8 bytes, which come back as two code page 1252 characters.
    EXPECT_EQ(TLib::Base64DecodeString(TLib::Base64EncodeString(L"\u00E9")), L"\u00C3\u00A9");
}

TEST(Base64Test, InputThatIsNotWholeGroupsIsRefused) {
    for (const wchar_t* bad : {L"SGVsbG8", L"Zg=", L"A", L"Zm9v Y"})
        EXPECT_THROW(TLib::Base64DecodeString(bad), EConvertError) << bad;
    EXPECT_THROW(TLib::Base64DecodeString(L"Zm9*"), EConvertError);
}

TEST(PairsTest, ValuePairsAndQueryStrings) {
    EXPECT_EQ(TLib::ValuePair(L" a ", Variant(5), L":"), L"a:5");
    EXPECT_EQ(TLib::ValuePair(L"a", Variant(), L"="), L"a=");
    EXPECT_THROW(TLib::ValuePair(L"a", Variant::Null(), L"="), EVariantTypeCastError);
    std::wstring query;
    EXPECT_EQ(TLib::AddUriValuePair(query, L"a", Variant(1), L"&"), L"?a=1");
    EXPECT_EQ(TLib::AddUriValuePair(query, L"b", Variant(2), L"&"), L"?a=1&b=2");
    EXPECT_EQ(query, L"?a=1&b=2");
    std::wstring base = L"base?x=1";
    EXPECT_EQ(TLib::AddUriValuePair(base, L"y", Variant(L" two "), L""), L"base?x=1&y=two");
    std::wstring plain = L"k=v";
    EXPECT_EQ(TLib::AddValuePair(plain, L"n", Variant(3), L";"), L"k=vn=3");
}

TEST(JsonTest, BuildUrlJoinsThePairsInOrder) {
    EXPECT_EQ(TLib::BuildURL(L"base", ParseJSON(std::string("{}"))), L"base");
    EXPECT_EQ(TLib::BuildURL(L"base", ParseJSON(std::string(R"({"q":"x","n":2})"))), L"base?q=x&n=2");
    EXPECT_EQ(TLib::BuildURL(L"base?z=1", ParseJSON(std::string(R"({"q":"x"})"))), L"base?z=1?q=x");
}

TEST(JsonTest, ARealWorldDocumentBecomesLinesInWrittenOrder) {
    const std::string document = R"({
        "zone": "Europe/Stockholm",
        "name": "Caf\u00e9 \"Kvarn\" \\ \/ \n",
        "city": "Göteborg",
        "emoji": "\ud83c\udfb5",
        "count": 1200,
        "ratio": -0.25,
        "big": 6.02E23,
        "tiny": 1e-7,
        "ok": true,
        "missing": null,
        "owner": {"id": 7, "tags": ["a", "b"]},
        "list": [1, 2, {"deep": [[]]}],
        "alpha": "last"
    })";
    TStringList lines;
    lines.Add(L"stale");

    EXPECT_EQ(TLib::JSONToStringList(ParseJSON(document), lines), 13);

    const std::vector<std::wstring> expected{L"zone=Europe/Stockholm",
                                             L"name=Caf\u00e9 \"Kvarn\" \\ / \n",
                                             L"city=G\u00f6teborg",
                                             L"emoji=\U0001F3B5",
                                             L"count=1200",
                                             L"ratio=-0.25",
                                             L"big=6.02E23",
                                             L"tiny=1e-7",
                                             L"ok=",
                                             L"missing=",
                                             L"owner=",
                                             L"list=",
                                             L"alpha=last"};
    for (int i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines.Strings(i), expected[static_cast<size_t>(i)]);
}

TEST(JsonTest, ValuesBecomeVariantsOfTheirKind) {
    const TJSONValue values = ParseJSON(
        std::string(R"([2, 2.5, "x", true, false, null, {}, [], 3.0, -9007199254740993, 1.5e300])"));
    ASSERT_EQ(values.Items.size(), 11u);
    const Variant two = TLib::JSONValueToVariant(values.Items[0]);
    EXPECT_EQ(two.VarType(), varInt64);
    EXPECT_EQ(two.ToInt64(), 2);
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[1]).VarType(), varDouble);
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[2]).ToString(), L"x");
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[2]).VarType(), varUString);
    EXPECT_TRUE(TLib::JSONValueToVariant(values.Items[3]).ToBoolean());
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[4]).VarType(), varBoolean);
    for (size_t i : {5u, 6u, 7u})
        EXPECT_EQ(TLib::JSONValueToVariant(values.Items[i]).VarType(), varEmpty) << i;
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[8]).VarType(), varInt64);
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[9]).ToInt64(), -9007199254740993LL)
        << "no detour through double";
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[10]).VarType(), varDouble);
}

TEST(JsonTest, MalformedJsonIsAConversionError) {
    EXPECT_THROW(ParseJSON(std::string(R"({"a": )")), EConvertError);
    EXPECT_THROW(ParseJSON(std::string("[1,]")), EConvertError);
    EXPECT_THROW(ParseJSON(std::string("[1e400]")), EConvertError) << "a number beyond double's range";
}

} // namespace
