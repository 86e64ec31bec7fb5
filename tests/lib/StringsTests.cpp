/*
 * Pins down the results of the string helpers, largely through tables of inputs and expected
 * texts. Calls that simply return a text run as cases of TextFunctionTest; helpers that change an
 * argument, fill a list or raise have tests of their own. Split is checked against fixed cases
 * and, on random texts, against SplitByCutting, a plain loop over Empty and CutTo. A change to
 * CutTo or to what counts as blank therefore shows in the Split tests as well.
 */
#include "base/Exception.h"
#include "base/ShortString.h"
#include "base/StringList.h"
#include "base/Variant.h"
#include "base/WideString.h"
#include "lib/Lib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::wstring>;

// A one-line case: a name, the call, the expected result.
struct TTextCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters
    // and digits.
    const char* Name;
    // Kept as a function so that the helper runs inside its own test; an exception then fails that
    // case alone.
    std::function<std::wstring()> Call;
    std::wstring Expected;
};

class TextFunctionTest : public testing::TestWithParam<TTextCase> {};

TEST_P(TextFunctionTest, GivesTheDocumentedResult) {
    EXPECT_EQ(GetParam().Call(), GetParam().Expected);
}

const std::wstring KDeseret = L"\U00010428"; // a letter outside the BMP: two code units

// CopyTo searches the text with the delimiter appended. For "xa" and "aa" that is "xaaa", where
// the first match is at offset 1, so the result is "x" and not the whole text. The case rules
// differ between helpers: CopyTo and CopyBetween ignore case, while CopyToLast and CopyFromLast do
// not. An empty delimiter has no common meaning either: CopyTo gives nothing, CopyFrom the whole
// text and CopyToLast all but the last unit. The function at the end turns each case's Name into
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFunctionTest,
    testing::Values(
        TTextCase{"CopyToNameValue", [] { return TLib::CopyTo(L"Name=Value", L"="); }, L"Name"},
        TTextCase{"CopyToIgnoresCase", [] { return TLib::CopyTo(L"aXb", L"x"); }, L"a"},
        TTextCase{"CopyToRunsIntoTheAppendedDelimiter", [] { return TLib::CopyTo(L"xa", L"aa"); }, L"x"},
        TTextCase{"CopyToEmptyDelimiter", [] { return TLib::CopyTo(L"abc", L""); }, L""},
        TTextCase{"CopyToAbsent", [] { return TLib::CopyTo(L"abc", L";"); }, L"abc"},
        TTextCase{"CopyToInclusiveAbsent", [] { return TLib::CopyToInclusive(L"abc", L";"); }, L"abc;"},
        TTextCase{"CopyToInclusivePresent", [] { return TLib::CopyToInclusive(L"a;b", L";"); }, L"a;"},
        TTextCase{"CopyToInclusiveEmpty", [] { return TLib::CopyToInclusive(L"abc", L""); }, L""},
        TTextCase{"CopyToLast", [] { return TLib::CopyToLast(L"a.b.c", L"."); }, L"a.b"},
        TTextCase{"CopyToLastIgnoresTheFinalOccurrence", [] { return TLib::CopyToLast(L"a.b.", L"."); },
                  L"a"},
        TTextCase{"CopyToLastEmptyDelimiter", [] { return TLib::CopyToLast(L"abc", L""); }, L"ab"},
        TTextCase{"CopyToLastIsCaseSensitive", [] { return TLib::CopyToLast(L"aXbXc", L"x"); }, L"aXbXc"},
        TTextCase{"CopyFromLastPath", [] { return TLib::CopyFromLast(L"C:\\dir\\file.txt", L"\\"); },
                  L"file.txt"},
        TTextCase{"CopyFromLastLongDelimiter", [] { return TLib::CopyFromLast(L"a::b::c", L"::"); }, L"c"},
        TTextCase{"CopyFromLastOtherCase", [] { return TLib::CopyFromLast(L"aXb", L"x"); }, L"aXb"},
        TTextCase{"CopyFrom", [] { return TLib::CopyFrom(L"key=a=b", L"="); }, L"a=b"},
        TTextCase{"CopyFromAbsent", [] { return TLib::CopyFrom(L"key", L"=="); }, L"key"},
        TTextCase{"CopyFromEmptyDelimiter", [] { return TLib::CopyFrom(L"key", L""); }, L"key"},
        TTextCase{"CopyFromInclusive", [] { return TLib::CopyFromInclusive(L"key=a", L"="); }, L"=a"},
        TTextCase{"CopyFromInclusiveAbsent", [] { return TLib::CopyFromInclusive(L"key", L"="); }, L"key"},
        TTextCase{"CopyBetween", [] { return TLib::CopyBetween(L"{1234}", L"{", L"}", false); }, L"1234"},
        TTextCase{"CopyBetweenIncluded", [] { return TLib::CopyBetween(L"{1234}", L"{", L"}", true); },
                  L"{1234}"},
        TTextCase{"CopyBetweenPosition", [] { return TLib::CopyBetween(L"x:10|y:20", L"x:", L"|", false); },
                  L"10"},
        TTextCase{"CopyBetweenUnclosedIncluded", [] { return TLib::CopyBetween(L"[abc", L"[", L"]", true); },
                  L"[abc]"},
        TTextCase{"CopyBetweenNoOpening", [] { return TLib::CopyBetween(L"abc}", L"{", L"}", true); }, L""},
        TTextCase{"CopyBetweenTouching", [] { return TLib::CopyBetween(L"a{}b", L"{", L"}", false); }, L""},
        TTextCase{"CopyBetweenIgnoresCase",
                  [] { return TLib::CopyBetween(L"<B>x</b>", L"<b>", L"</B>", false); }, L"x"},
        TTextCase{"CopyBetweenEmptyClosing", [] { return TLib::CopyBetween(L"{1234}", L"{", L"", false); },
                  L""},
        TTextCase{"DeleteBetween", [] { return TLib::DeleteBetween(L"a<b>c</b>d", L"<", L">"); }, L"ac</b>d"},
        TTextCase{"DeleteBetweenClosingFirst", [] { return TLib::DeleteBetween(L"x>y<z", L"<", L">"); },
                  L"x>y<z"},
        TTextCase{"DeleteBetweenAsciiCase",
                  [] { return TLib::DeleteBetween(L"aSTARTxENDb", L"start", L"end"); }, L"ab"},
        TTextCase{"PadL", [] { return TLib::PadL(L"7", L'0', 3); }, L"007"},
        TTextCase{"PadRNeverShortens", [] { return TLib::PadR(L"abcd", L' ', 2); }, L"abcd"},
        TTextCase{"PadR", [] { return TLib::PadR(L"ab", L'.', 4); }, L"ab.."},
        TTextCase{"RightBeyondLength", [] { return TLib::Right(L"abc", 5); }, L"abc"},
        TTextCase{"Right", [] { return TLib::Right(L"abc", 2); }, L"bc"},
        TTextCase{"RightZero", [] { return TLib::Right(L"abc", 0); }, L""},
        TTextCase{"LeftZero", [] { return TLib::Left(L"abc", 0); }, L""},
        TTextCase{"Left", [] { return TLib::Left(L"abc", 2); }, L"ab"},
        TTextCase{"StringOf", [] { return TLib::StringOf(L"ab", 3); }, L"ababab"},
        TTextCase{"StringOfNegative", [] { return TLib::StringOf(L"ab", -1); }, L""},
        TTextCase{"Shorten", [] { return TLib::Shorten(L"abcdef", 3); }, L"abc..."},
        TTextCase{"ShortenFits", [] { return TLib::Shorten(L"abc", 3); }, L"abc"},
        TTextCase{"RemoveTrailingBackslash", [] { return TLib::RemoveTrailingBackslash(L" C:\\dir\\\\ "); },
                  L"C:\\dir\\"},
        TTextCase{"WordOfString", [] { return TLib::WordOfString(L"a b c", 2, L" "); }, L"b"},
        TTextCase{"WordOfStringPastTheEnd", [] { return TLib::WordOfString(L"a b c", 4, L" "); }, L""},
        TTextCase{"IfEmptyBlank", [] { return TLib::IfEmpty(L"  ", L"x"); }, L"x"},
        TTextCase{"IfEmptyKeepsUntrimmed", [] { return TLib::IfEmpty(L" a ", L"x"); }, L" a "},
        TTextCase{"IfEmptyControlCharactersAreBlank", [] { return TLib::IfEmpty(L"\t\r\n\x01", L"x"); },
                  L"x"},
        TTextCase{"IfNotEmpty", [] { return TLib::IfNotEmpty(L"a", L"x"); }, L"x"},
        TTextCase{"IfNotEmptyKeepsTheBlank", [] { return TLib::IfNotEmpty(L" ", L"x"); }, L" "},
        // Surrogate pairs count as two units.
        TTextCase{"LeftCutsAPairInHalf", [] { return TLib::Left(KDeseret + L"x", 1); },
                  KDeseret.substr(0, 1)},
        TTextCase{"CopyToAfterAPair", [] { return TLib::CopyTo(KDeseret + L";x", L";"); }, KDeseret},
        TTextCase{"RightCountsUnits", [] { return TLib::Right(L"a" + KDeseret, 2); }, KDeseret}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// CutTo returns what stands before the delimiter and leaves in the variable what stands after it.
// Without a match the whole text is the item and the variable ends up empty.
TEST(CutToTest, TakesTheFirstItemOffTheFront) {
    struct TCase {
        std::wstring Text, Delimiter, Result, Rest;
    };
    // With an empty delimiter nothing is taken and the text stays as it was, so a loop that cuts
    // until the text is empty would never end.
    for (const TCase& c : {TCase{L"a;b;c", L";", L"a", L"b;c"}, TCase{L"abc", L";", L"abc", L""},
                           TCase{L"abc", L"", L"", L"abc"}, TCase{L"aXXb", L"xx", L"a", L"b"},
                           TCase{L";", L";", L"", L""}, TCase{L"", L";", L"", L""}}) {
        std::wstring text = c.Text;
        EXPECT_EQ(TLib::CutTo(text, c.Delimiter), c.Result) << testing::PrintToString(c.Text);
        EXPECT_EQ(text, c.Rest) << testing::PrintToString(c.Text);
    }
    // The WideString form changes its variable in the same way; both units of the delimiter go, so
    // no blank is left before "two".
    WideString wide(L"one, two");
    EXPECT_EQ(TLib::CutTo(wide, WideString(L", ")), L"one");
    EXPECT_EQ(wide.ToString(), L"two");
}

TEST(CaseFoldingTest, PositionsDoNotShiftWhenAnUpperCaseFormIsLonger) {
    // 'ß' upper-cases to "SS" under full case mapping; unit by unit it stays one unit, so the
    // text after it is found at the right place.
    EXPECT_EQ(TLib::CopyTo(L"straße=x", L"="), L"straße");
    // If the first letter grew to "SS", the delimiter would be found at offset 3 instead of 2, and
    // the result would be empty instead of "b".
    EXPECT_EQ(TLib::CopyFrom(L"ßa;b", L";"), L"b");
    EXPECT_EQ(TLib::CopyBetween(L"ﬁ<v>", L"<", L">", false), L"v"); // the 'fi' ligature
    // Locale-aware folding beyond ASCII: 'é' matches 'É'.
    EXPECT_EQ(TLib::CopyTo(L"caféÉnd", L"é"), L"caf");
    // The ASCII-folded search leaves everything but a-z as it is.
    EXPECT_EQ(TLib::DeleteBetween(L"xÉay", L"é", L"y"), L"xÉay");
}

// Splitting ends as soon as the rest is blank. "a,b, " therefore gives two items, while "a,,b"
// keeps its empty middle one because the rest ",b" is not blank yet. Items keep their own blanks,
// and an empty delimiter gives the whole text as one item unless that text is blank.
TEST(SplitTest, CutsAtEveryDelimiterAndStopsAtABlankTail) {
    struct TCase {
        std::wstring Text, Delimiter;
        Strings Items;
    };
    for (const TCase& c : {TCase{L"a,,b", L",", {L"a", L"", L"b"}}, TCase{L"a,b, ", L",", {L"a", L"b"}},
                           TCase{L"   ", L",", {}}, TCase{L" a , b ", L",", {L" a ", L" b "}},
                           TCase{L"oneANDtwo", L"and", {L"one", L"two"}}, TCase{L"whole", L"", {L"whole"}},
                           TCase{L"  ", L"", {}}}) {
        // The entry put in beforehand must be gone afterwards: Split replaces the list's content
        // and does not add to it.
        TStringList list;
        list.Add(L"old entry");
        const int count = TLib::Split(c.Text, list, c.Delimiter);
        Strings items;
        for (int i = 0; i < list.Count(); ++i)
            items.push_back(list.Strings(i));
        EXPECT_EQ(items, c.Items) << testing::PrintToString(c.Text);
        EXPECT_EQ(count, static_cast<int>(c.Items.size()));
    }
}

TEST(SplitTest, WordNumberBelowOneIsAnIndexError) {
    // Words count from 1. A number past the last word gives an empty text, as in the table above,
    // but one below 1 raises.
    EXPECT_THROW(TLib::WordOfString(L"a b", 0, L" "), EStringListError);
}

// Split as the cutting loop it stands for: cut at the delimiter until the rest is blank.
Strings SplitByCutting(std::wstring ARest, const std::wstring& ADelimiter) {
    // The delimiter must not be empty: CutTo would then take nothing, and a text that is not blank
    // would keep this loop running for ever.
    Strings items;
    while (!TLib::Empty(ARest))
        items.push_back(TLib::CutTo(ARest, ADelimiter));
    return items;
}

TEST(SplitTest, GivesTheItemsOfTheCuttingLoopForRandomTexts) {
    // A small alphabet with case pairs, blanks and a non-ASCII letter makes matches, overlaps with
    // the appended delimiter ("a" at "aa") and blank tails common.
    const std::wstring alphabet = L"aAb \t;\u00e9\u00c9";
    // The seed fixes the whole sequence of texts and is part of the failure message, so a failing
    // run can be repeated.
    const unsigned seed = testing::UnitTest::GetInstance()->random_seed();
    std::srand(seed);
    // Gives a text of 0 to AMaxLength units, both ends included.
    const auto text = [&](int AMaxLength) {
        std::wstring result(static_cast<size_t>(std::rand() % (AMaxLength + 1)), L' ');
        for (wchar_t& unit : result)
            unit = alphabet[static_cast<size_t>(std::rand()) % alphabet.size()];
        return result;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::wstring input = text(12);
        std::wstring delimiter = text(3);
        // An empty delimiter would never let SplitByCutting finish; the fixed cases above cover it
        // for Split.
        if (delimiter.empty())
            delimiter = L";";
        TStringList list;
        const int count = TLib::Split(input, list, delimiter);
        Strings items;
        for (int k = 0; k < list.Count(); ++k)
            items.push_back(list.Strings(k));
        // An assertion that ends the test at the first difference, so one fault does not print
        // thousands of messages.
        ASSERT_EQ(items, SplitByCutting(input, delimiter))
            << "seed " << seed << ", text " << testing::PrintToString(input) << ", delimiter "
            << testing::PrintToString(delimiter);
        ASSERT_EQ(count, static_cast<int>(items.size()));
        // The count is also the number of the last word, so WordOfString must agree with Split
        // there. With no items that number would be 0, which raises.
        if (!items.empty()) {
            ASSERT_EQ(TLib::WordOfString(input, count, delimiter), items.back());
        }
    }
}

TEST(SplitTest, ALongListIsSplitInOnePass) {
    // 200 000 items: the cutting loop copies the rest for every item, which takes minutes here.
    std::wstring text;
    // Each number is followed by a delimiter, so the rest after the last one is empty and adds no
    // item: 200000 in all.
    for (int i = 0; i < 200000; ++i)
        text += std::to_wstring(i) + L";";
    TStringList list;
    ASSERT_EQ(TLib::Split(text, list, L";"), 200000);
    // The list counts from 0 and WordOfString from 1, and the numbers start at 0, so word 123457
    // is "123456".
    EXPECT_EQ(list.Strings(199999), L"199999");
    EXPECT_EQ(TLib::WordOfString(text, 123457, L";"), L"123456");
}

TEST(ExtremeCountTest, CountsNearTheIntegerLimitsGiveSensibleResults) {
    // The length minus INT32_MIN does not fit in 32 bits, so a start position worked out that way
    // would overflow. A negative count has to give an empty text, as zero does.
    EXPECT_EQ(TLib::Right(L"abc", INT32_MIN), L"");
    EXPECT_EQ(TLib::Right(L"abc", INT32_MAX), L"abc");
    EXPECT_EQ(TLib::Right(L"abc", 2), L"bc");
    EXPECT_EQ(TLib::Left(L"abc", INT32_MIN), L"");
    EXPECT_EQ(TLib::StringOf(L"", 2000000000), L"") << "nothing to repeat";
    EXPECT_EQ(TLib::StringOf(L"ab", INT32_MIN), L"");
    EXPECT_EQ(TLib::StringOf(L"ab", 3), L"ababab");
    // A width below the text's length, even a negative one, leaves the text as it is.
    EXPECT_EQ(TLib::PadL(L"x", L'-', INT32_MIN), L"x");
}

TEST(CountTest, CountsOverlappingExactOccurrences) {
    // The search moves on by one unit after a match, so "aa" is found at offsets 0 and 1.
    EXPECT_EQ(TLib::Count(L"aaa", L"aa"), 2);
    // An empty text fits before each of the three units and once at the end, which makes four.
    EXPECT_EQ(TLib::Count(L"abc", L""), 4);
    EXPECT_EQ(TLib::Count(L"ab", L"abc"), 0);
    EXPECT_EQ(TLib::Count(L"aAa", L"a"), 2);
}

TEST(BlankTest, EmptyAllEmptyAndNotEmpty) {
    EXPECT_TRUE(TLib::Empty(L" \t"));
    EXPECT_FALSE(TLib::Empty(L" x "));
    // A list without texts counts as all empty.
    EXPECT_TRUE(TLib::AllEmpty({}));
    EXPECT_FALSE(TLib::AllEmpty({L"", L" ", L"a"}));
    EXPECT_TRUE(TLib::AllEmpty({L"", L"  "}));
    // A Variant that was never given a value is empty, and so is one holding a blank text, but the
    // number 0 is a value. Null is neither: it raises, so callers with a Variant that may be Null
    // must test for that first.
    EXPECT_FALSE(TLib::NotEmpty(Variant()));
    EXPECT_TRUE(TLib::NotEmpty(Variant(0)));
    EXPECT_FALSE(TLib::NotEmpty(Variant(L"  ")));
    EXPECT_THROW(TLib::NotEmpty(Variant::Null()), EVariantTypeCastError);
    // For a date, only exactly zero is tested here as empty; a negative one such as -1.0 is kept.
    EXPECT_EQ(TLib::IfEmpty(TDateTime{0.0}, TDateTime{2.5}).Value, 2.5);
    EXPECT_EQ(TLib::IfEmpty(TDateTime{-1.0}, TDateTime{2.5}).Value, -1.0);
}

// The text must begin with a brace, a backslash and "rtf" in either case. Four units are too few,
// and a leading blank is not skipped.
TEST(RichTextTest, LooksAtTheFirstFiveUnits) {
    EXPECT_TRUE(TLib::IsRichText(L"{\\RTF1 x"));
    EXPECT_TRUE(TLib::IsRichText(L"{\\rtf"));
    EXPECT_FALSE(TLib::IsRichText(L"{\\rt"));
    EXPECT_FALSE(TLib::IsRichText(L" {\\rtf1"));
}

TEST(ShortStringTest, ConvertsThroughTheAnsiCodePageAndRefusesLongTexts) {
    // Six characters give six bytes because code page 1252 has a single byte for both the accented
    // letter and the euro sign. The expected bytes hold only where 1252 is the system's ANSI code
    // page.
    const ShortString converted = TLib::StringToShortString(L"Caf\u00E9 \u20AC");
    EXPECT_EQ(converted.Length(), 6u);
    EXPECT_EQ(converted.Text(), std::string("Caf\xE9 \x80")); // code page 1252
    EXPECT_EQ(TLib::StringToShortString(std::wstring(255, L'x')).Length(), 255u);
    EXPECT_EQ(TLib::StringToShortString(L"").Length(), 0u);
    try {
        // 255 units just fit, as checked above; one more raises instead of being cut off.
        TLib::StringToShortString(std::wstring(256, L'x'));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"TLib.StringToShortString: Source string is to long.");
    }
}

TEST(PasswordTest, DrawsFromTheDocumentedCharacterSets) {
    const std::wstring letters = TLib::Password(4000, false);
    ASSERT_EQ(letters.size(), 4000u);
    const std::set<wchar_t> seen(letters.begin(), letters.end());
    EXPECT_EQ(seen.count(L'W'), 0u) << "the upper-case run has no W";
    // With even draws a given character is missing from 4000 with a chance of (60/61)^4000, about
    // 2 in 10^29, so this does not fail by bad luck.
    EXPECT_EQ(seen.size(), 61u) << "every one of the 61 characters turns up in 4000 draws";
    const std::wstring digits = TLib::Password(50, true);
    EXPECT_EQ(digits.find_first_not_of(L"0123456789"), std::wstring::npos);
    EXPECT_EQ(TLib::Password(0, false), L"");
    EXPECT_EQ(TLib::Password(-3, true), L"");
    // Two calls in a row must differ, which they would not if each call restarted the generator
    // from the same seed.
    EXPECT_NE(TLib::Password(32, false), TLib::Password(32, false));
}

TEST(StringListTextTest, NameValueAccessAndText) {
    TStringList list;
    // CR LF, a lone CR and a lone LF each end a line, and the one at the very end adds no empty
    // line, so there are three.
    list.SetText(L"Name=Value\r\nother=x=y\rLast\n");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Values(L"NAME"), L"Value");
    // The value starts after the first equals sign; later ones belong to it.
    EXPECT_EQ(list.Values(L"other"), L"x=y");
    // A line without an equals sign has no name.
    EXPECT_EQ(list.Names(2), L"");
    // Names are matched without regard to case, but the line is rewritten with the name as given
    // here: "Name=Value" becomes "name=New". An unknown name adds a line at the end.
    list.SetValue(L"name", L"New");
    list.SetValue(L"added", L"1");
    // Setting an empty value removes the line, so "Last" moves up to second place in the text
    // below.
    list.SetValue(L"other", L"");
    EXPECT_EQ(list.Text(), L"name=New\r\nLast\r\nadded=1\r\n");
}

} // namespace
