/*
 * Checks TLib's MD5, Base64, pair and query text and JSON conversions against fixed expectations
 * and against reference files made on the host. Those files are found through an environment
 * variable, read as raw bytes by ReadAll and, where they are lists, split by Lines; the tests
 * check line or file counts so that absent data fails instead of comparing nothing. The JSON tests
 * run text through ParseJSON and hand the resulting tree to TLib, which makes lines, a URL or
 * variants of it.
 */
#include "base/Exception.h"
#include "base/Handles.h"
#include "base/StringList.h"
#include "base/TextConversion.h"
#include "base/Variant.h"
#include "lib/Lib.h"
#include "lib/data/Json.h"
#include "support/AnsiText.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <chrono>
#include <future>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// The folder the host's reference data was written to, as a Windows path.
std::wstring ReferenceFolder() {
    const char* folder = std::getenv("TONELATCH_HOST_REFERENCE");
    // Without the variable the result is empty rather than a lone backslash, so callers can test
    // for it. The trailing backslash lets them append a file name directly.
    return folder ? HostPath(folder) + L"\\" : L"";
}

// Appending by count keeps NUL bytes. A file that cannot be opened gives an empty string, the same
// as an empty file.
std::string ReadAll(const std::wstring& AFile) {
    const TUniqueHandle file(
        CreateFileW(AFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string data;
    char buffer[4096];
    DWORD read = 0;
    // The handle is tested first, so a failed open never reaches ReadFile. A successful read of
    // zero bytes is the end of the file; a failed read also stops the loop and keeps what was read
    // so far.
    while (file.get() != INVALID_HANDLE_VALUE &&
           ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read)
        data.append(buffer, read);
    return data;
}

// Only text closed by a line feed counts as a line: "a\nb\n" gives a and b, but "a\nb" gives just
// a. Empty lines are kept.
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
    // The count goes by UTF-16 unit, not by character: U+10428 is a surrogate pair, so it becomes
    // two question marks.
    EXPECT_EQ(TLib::MD5CheckSumString(L"a\U00010428b"), TLib::MD5CheckSumString(L"a??b"));
}

TEST(Md5Test, FilesMatchTheHostsMd5sum) {
    const std::wstring folder = ReferenceFolder();
    ASSERT_FALSE(folder.empty()) << "the host_reference fixture sets TONELATCH_HOST_REFERENCE";
    const std::vector<std::string> lines = Lines(ReadAll(folder + L"md5.txt"));
    // An empty or absent list would make the loop below pass without comparing anything.
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& line : lines) {
        // A line of md5sum holds 32 hexadecimal digits, two separating characters and then the
        // name, which therefore starts at offset 34.
        const std::wstring digest = FromUtf8(line.substr(0, 32)), name = FromUtf8(line.substr(34));
        EXPECT_EQ(TLib::MD5CheckSum(folder + name), digest) << line;
    }
}

TEST(Md5Test, OnlyRegularFilesAreRead) {
    const std::wstring folder = ReferenceFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(TLib::MD5CheckSum(L"NUL"), L"") << "a device";
    EXPECT_EQ(TLib::MD5CheckSum(folder), L"") << "a folder";
    // The NUL is added by count, because inside a plain literal it would end the text.
    EXPECT_EQ(TLib::MD5CheckSum(folder + L"one.bin" + std::wstring(1, L'\0') + L"x"), L"")
        << "a name cut at its NUL would name another file";

    // A pipe whose server never writes: reading it would wait for ever.
    const std::wstring pipeName = L"\\\\.\\pipe\\tonelatch-md5-" + std::to_wstring(GetCurrentProcessId());
    const TUniqueHandle server(
        CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr));
    ASSERT_NE(server.get(), INVALID_HANDLE_VALUE);
    // Runs on its own thread so that a call that blocks can be noticed. The future of std::async
    // waits for its call when it is destroyed, so the call has to be brought to an end even after
    // a timeout.
    std::future<std::wstring> digest =
        std::async(std::launch::async, [&] { return TLib::MD5CheckSum(pipeName); });
    const bool returned = digest.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned)
        DisconnectNamedPipe(server.get()); // lets a waiting read fail, so the call can end
    EXPECT_TRUE(returned) << "MD5CheckSum waited on a pipe";
    EXPECT_EQ(digest.get(), L"");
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
        // An empty file has a digest of its own, so empty text means the file was refused, not
        // hashed. The writer shares reading, so the refusal comes from MD5CheckSum not accepting a
        // file that is open for writing.
        EXPECT_EQ(TLib::MD5CheckSum(name), L"");
    }
    // Another reader is fine.
    const TUniqueHandle reader(
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // Nothing was ever written to the file, so this is the digest of zero bytes. The writer is
    // gone with the block above; the reader still holds the file open.
    EXPECT_EQ(TLib::MD5CheckSum(name), L"d41d8cd98f00b204e9800998ecf8427e");
    DeleteFileW(name.c_str());
}

TEST(Base64Test, MatchesTheRfc4648Vectors) {
    struct TCase {
        const wchar_t *Text, *Code;
    };
    // Three bytes make four characters. One byte left over is padded with two equals signs and two
    // bytes with one: "foob" is the whole group Zm9v followed by Yg== for the b.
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
        // The first tab parts the text from its code, so a text in this list cannot hold a tab
        // itself.
        const size_t tab = line.find('\t');
        EXPECT_EQ(TLib::Base64EncodeString(FromUtf8(line.substr(0, tab))), FromUtf8(line.substr(tab + 1)))
            << line;
    }
}

TEST(Base64Test, DecodingDropsBlanksAndReadsBytesThroughTheAnsiCodePage) {
    // Without its blanks the input is SGVsbG8=, two whole groups of four.
    EXPECT_EQ(TLib::Base64DecodeString(L" SGVs\r\nbG8=\t"), L"Hello");
    EXPECT_EQ(TLib::Base64DecodeString(TLib::Base64EncodeString(L"Hello")), L"Hello");
    // 'é' is encoded as its two UTF-8 bytes, which come back as two code page 1252 characters.
    EXPECT_EQ(TLib::Base64DecodeString(TLib::Base64EncodeString(L"\u00E9")), L"\u00C3\u00A9");
}

TEST(Base64Test, OnlyTheStandardAlphabetInWholeGroupsIsAccepted) {
    // The inputs break one rule or another: SGVsbG8 has seven characters, "Zm9v Y" has five once
    // the blank is dropped, Zg==Zg== goes on after its padding, Z=== has too much of it, and Zm-_
    // uses the URL alphabet.
    for (const wchar_t* bad : {L"SGVsbG8", L"Zg=", L"A", L"Zm9v Y", L"Zm9*", L"Zg==Zg==", L"Z===", L"====",
                               L"Zm9v=Zm9", L"Zg=a", L"Zm9\u00e9", L"Zm-_"}) {
        try {
            TLib::Base64DecodeString(bad);
            ADD_FAILURE() << testing::PrintToString(std::wstring(bad));
        } catch (const EConvertError& e) {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the prefix.
            EXPECT_EQ(e.Message().rfind(L"Base64DecodeString: ", 0), 0u)
                << testing::PrintToString(e.Message());
        }
    }
    // The explicit length keeps the NUL in the text. With it there are eight characters, a right
    // length, so the NUL itself has to be what is refused.
    EXPECT_THROW(TLib::Base64DecodeString(std::wstring(L"Zm9v\0Zm9", 8)), EConvertError);
    EXPECT_EQ(TLib::Base64DecodeString(L"Zm8="), L"fo");
    EXPECT_EQ(TLib::Base64DecodeString(L""), L"");
}

TEST(Base64Test, AgreesWithCoreutilsOnRandomDataOfManyLengths) {
    const std::wstring folder = ReferenceFolder() + L"random\\";
    int compared = 0;
    // Tries every length in the range and skips those without a file. The count at the end makes a
    // missing folder fail, as otherwise all lengths would be skipped and the test would pass.
    for (int length = 0; length <= 65539; ++length) {
        const std::wstring stem = folder + L"bytes-" + std::to_wstring(length) + L".bin";
        if (GetFileAttributesW(stem.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        const std::string bytes = ReadAll(stem), code = ReadAll(stem + L".b64");
        // Random bytes check decoding only, since they need not be valid UTF-8; encoding is
        // checked with the text files below.
        EXPECT_EQ(TLib::Base64DecodeString(FromUtf8(code)), AnsiText(bytes)) << length;
        const std::wstring textFile = folder + L"text-" + std::to_wstring(length) + L".txt";
        EXPECT_EQ(TLib::Base64EncodeString(FromUtf8(ReadAll(textFile))),
                  FromUtf8(ReadAll(textFile + L".b64")))
            << length;
        ++compared;
    }
    EXPECT_EQ(compared, 44) << "the host_reference fixture writes 44 lengths";
}

TEST(PairsTest, ValuePairsAndQueryStrings) {
    // The name loses its surrounding blanks, and the third argument stands between name and value.
    // Empty and null variants leave nothing after it.
    EXPECT_EQ(TLib::ValuePair(L" a ", Variant(5), L":"), L"a:5");
    EXPECT_EQ(TLib::ValuePair(L"a", Variant(), L"="), L"a=");
    EXPECT_EQ(TLib::ValuePair(L"a", Variant::Null(), L"="), L"a=");
    std::wstring nulls = L"x";
    EXPECT_EQ(TLib::AddValuePair(nulls, L"n", Variant::Null(), L";"), L"xn=");
    // The text so far has no question mark, so the pair is opened with one. The functions also
    // change the string they are given, which is why this result still holds the pair added
    // before.
    EXPECT_EQ(TLib::AddUriValuePair(nulls, L"m", Variant::Null(), L"&"), L"xn=?m=");
    std::wstring query;
    EXPECT_EQ(TLib::AddUriValuePair(query, L"a", Variant(1), L"&"), L"?a=1");
    // Now that the text contains a question mark, the next pair is joined with an ampersand.
    EXPECT_EQ(TLib::AddUriValuePair(query, L"b", Variant(2), L"&"), L"?a=1&b=2");
    EXPECT_EQ(query, L"?a=1&b=2");
    std::wstring base = L"base?x=1";
    EXPECT_EQ(TLib::AddUriValuePair(base, L"y", Variant(L" two "), L""), L"base?x=1&y=two");
    std::wstring plain = L"k=v";
    EXPECT_EQ(TLib::AddValuePair(plain, L"n", Variant(3), L";"), L"k=vn=3");
}

TEST(JsonTest, BuildUrlJoinsThePairsInOrder) {
    // An object without members adds nothing, not even a question mark.
    EXPECT_EQ(TLib::BuildURL(L"base", ParseJSON(std::string("{}"))), L"base");
    EXPECT_EQ(TLib::BuildURL(L"base", ParseJSON(std::string(R"({"q":"x","n":2})"))), L"base?q=x&n=2");
    EXPECT_EQ(TLib::BuildURL(L"base?z=1", ParseJSON(std::string(R"({"q":"x"})"))), L"base?z=1?q=x");
}

TEST(JsonTest, ARealWorldDocumentBecomesLinesInWrittenOrder) {
    // In a raw literal the backslashes reach the parser as they stand, so the escapes are decoded
    // by ParseJSON and not by the compiler. The emoji is written as two escapes that must be
    // joined into one surrogate pair.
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
    // Must be gone afterwards: if the list were only appended to, the first line would not match
    // the first expected one.
    lines.Add(L"stale");

    EXPECT_EQ(TLib::JSONToStringList(ParseJSON(document), lines), 13);

    // Only strings and numbers give text after the equals sign. True, null, objects and arrays
    // leave it empty, and nested members get no lines of their own.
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
    // Null, an empty object and an empty array all become the empty variant.
    for (size_t i : {5u, 6u, 7u})
        EXPECT_EQ(TLib::JSONValueToVariant(values.Items[i]).VarType(), varEmpty) << i;
    // The value decides, not the spelling: 3.0 is whole, so it becomes an integer.
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[8]).VarType(), varInt64);
    // This is 2 to the power 53, plus 1, with a minus sign. Double cannot hold it and would give a
    // neighbouring number.
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[9]).ToInt64(), -9007199254740993LL)
        << "no detour through double";
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[10]).VarType(), varDouble);
}

TEST(JsonTest, MalformedJsonIsAConversionError) {
    // Besides broken syntax the list has a raw line break within a string and three kinds of bad
    // UTF-8: a wrong continuation byte, an overlong form and an encoded surrogate. Texts with a
    // NUL are given a length, as they would otherwise be cut there; {"a":1}, NUL and {"b":2} make
    // 7 + 1 + 7 = 15 bytes.
    for (const std::string& bad : {std::string(R"({"a": )"),
                                   std::string("[1,]"),
                                   std::string("{\"a\":1,}"),
                                   std::string("[01]"),
                                   std::string("[1.]"),
                                   std::string("[.5]"),
                                   std::string("[+1]"),
                                   std::string("[1e]"),
                                   std::string("tru"),
                                   std::string("[\"\\x\"]"),
                                   std::string("[\"\\u12G4\"]"),
                                   std::string("[\"a\nb\"]"),
                                   std::string("[\"\xC3\x28\"]"),
                                   std::string("[\"\xC0\xAF\"]"),
                                   std::string("[\"\xED\xA0\x80\"]"),
                                   std::string("{\"a\":1}x"),
                                   std::string("{\"a\":1}\0{\"b\":2}", 15),
                                   std::string("[1]\0", 4),
                                   std::string("[\"a\0b\"]", 7),
                                   std::string(""),
                                   std::string("  ")}) {
        EXPECT_THROW(ParseJSON(bad), EConvertError) << testing::PrintToString(bad);
    }
    // The overload for wide text must refuse a trailing NUL as well.
    EXPECT_THROW(ParseJSON(std::wstring(L"{\"a\":1}\0", 8)), EConvertError);
}

TEST(JsonTest, NumbersKeepTheTextTheyWereWrittenWith) {
    // Listing copies the written digits without converting them, so 1e309 is accepted here
    // although it has no double value.
    const TJSONValue document = ParseJSON(
        std::string(R"({"a":-0,"b":1E+2,"c":0.10,"d":1e309,"e":-1e-400,"f":18446744073709551616,"g":7})"));
    TStringList lines;
    ASSERT_EQ(TLib::JSONToStringList(document, lines), 7);
    const Strings expected{L"a=-0", L"b=1E+2", L"c=0.10", L"d=1e309", L"e=-1e-400", L"f=18446744073709551616",
                           L"g=7"};
    for (int i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines.Strings(i), expected[static_cast<size_t>(i)]);
}

TEST(JsonTest, NumbersBecomeCorrectlyRoundedVariants) {
    const TJSONValue values =
        ParseJSON(std::string("[763488104956226.93749, 1e309, -1e-400, 18446744073709551616, 1e3, -0]"));
    const Variant nearlyWhole = TLib::JSONValueToVariant(values.Items[0]);
    // Doubles of this size lie 0.125 apart, so the choice is between .875 and the next whole
    // number, with the midpoint at .9375. The written .93749 is just below it. Rounding up would
    // give a whole number and so an integer variant.
    EXPECT_EQ(nearlyWhole.VarType(), varDouble) << "the nearest double is 763488104956226.875";
    EXPECT_EQ(nearlyWhole.ToDouble(), 763488104956226.875);
    // A number beyond double's range has no value to give: the conversion error says so.
    try {
        TLib::JSONValueToVariant(values.Items[1]);
        ADD_FAILURE() << "1e309 became a value";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"'1e309' is beyond the range of a floating-point number");
    }
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[2]).ToDouble(), 0.0) << "too small rounds to zero";
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[3]).VarType(), varDouble) << "whole, but beyond Int64";
    // An exponent does not prevent an integer: 1e3 is exactly 1000.
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[4]).VarType(), varInt64);
    EXPECT_EQ(TLib::JSONValueToVariant(values.Items[5]).ToInt64(), 0);
}

TEST(JsonTest, NestingIsBoundedAndNeverExhaustsTheStack) {
    // The brackets are never closed either, but the depth limit is reached long before the end of
    // the text, so that is the error expected.
    const std::string tooDeep(1000000, '[');
    try {
        ParseJSON(tooDeep);
        ADD_FAILURE() << "a million levels were accepted";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message().find(L"nested deeper than 512 levels"), std::wstring::npos);
    }
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    const TJSONValue parsed = ParseJSON(deepest);
    EXPECT_EQ(parsed.Items.size(), 1u);
    // One more pair of brackets makes 513 levels, the first depth that is refused.
    EXPECT_THROW(ParseJSON("[" + deepest + "]"), EConvertError);

    // A value built by hand may be deeper still; letting it go must not recurse either.
    auto built = std::make_unique<TJSONValue>();
    TJSONValue* inner = built.get();
    // Each round turns the current value into an array with one element and steps into it. The
    // pointer stays valid because nothing is added to an array once the loop has moved on.
    for (int level = 0; level < 1000000; ++level) {
        inner->Kind = TJSONValue::jkArray;
        inner->Items.emplace_back();
        inner = &inner->Items.back();
    }
    built.reset();
    // Getting here is the whole check, since a stack overflow in the destruction above would end
    // the process.
    SUCCEED();
}

TEST(JsonTest, StringsAreDecodedExactly) {
    // The doubled backslashes leave the escapes for the parser, while the euro sign stands there
    // as its three UTF-8 bytes.
    const TJSONValue value =
        ParseJSON(std::string("\xEF\xBB\xBF[\"\\u00e9\\ud83c\\udfb5\xE2\x82\xAC\\u0000\"]"));
    ASSERT_EQ(value.Items.size(), 1u);
    // One unit for the accented letter, two for the emoji, one for the euro sign and one for the
    // NUL make five. The length is given so that the NUL is compared too.
    EXPECT_EQ(value.Items[0].Text, std::wstring(L"\u00e9\U0001F3B5\u20AC\0", 5)) << "after a byte-order mark";
}

} // namespace
