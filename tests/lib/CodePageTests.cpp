// Base64 decoding reads bytes through the ANSI code page. ctest runs this program three times:
// under a Western locale (1252), a Japanese one (932, double-byte) and with the UTF-8 code page
// (65001, through the manifest of its second build).
#include "lib/Lib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

unsigned ExpectedCodePage() {
    const char* expected = std::getenv("TONELATCH_EXPECT_ACP");
    return expected ? static_cast<unsigned>(std::strtoul(expected, nullptr, 10)) : 0;
}

struct TDecodeCase {
    const wchar_t* Code;
    std::map<unsigned, std::wstring> TextIn; // by code page
};

TEST(CodePageTest, DecodedBytesBecomeOneCharacterPerCharacterOfTheCodePage) {
    ASSERT_NE(ExpectedCodePage(), 0u) << "ctest sets TONELATCH_EXPECT_ACP";
    ASSERT_EQ(GetACP(), ExpectedCodePage()) << "the locale or manifest did not take";
    const std::vector<TDecodeCase> cases{
        // "é" in UTF-8: two bytes C3 A9.
        {L"w6k=", {{1252, L"\u00C3\u00A9"}, {932, L"\uFF83\uFF69"}, {65001, L"\u00E9"}}},
        // "日本" in Shift-JIS: 93 FA 96 7B.
        {L"k/qWew==", {{1252, L"\u201C\u00FA\u2013{"}, {932, L"\u65E5\u672C"}}},
        // "日本" in UTF-8: E6 97 A5 E6 9C AC.
        {L"5pel5pys", {{65001, L"\u65E5\u672C"}}},
        {L"SGVsbG8=", {{1252, L"Hello"}, {932, L"Hello"}, {65001, L"Hello"}}}};
    for (const TDecodeCase& c : cases) {
        const auto expected = c.TextIn.find(GetACP());
        if (expected == c.TextIn.end())
            continue;
        const std::wstring text = TLib::Base64DecodeString(c.Code);
        EXPECT_EQ(text.find(L'\0'), std::wstring::npos) << testing::PrintToString(std::wstring(c.Code));
        EXPECT_EQ(text, expected->second) << testing::PrintToString(std::wstring(c.Code));
    }
}

} // namespace
