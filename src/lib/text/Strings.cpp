/*
 * Text helpers of TLib that cut, copy, delete, pad, split and count around delimiters, test for
 * blank text and make random passwords. Positions are 1-based ints with 0 for "not found", and
 * become 0-based offsets only where std::wstring is called directly. Searches through FoldedPos or
 * UpperCaseUnits work on folded text, while CopyToLast, CopyFromLast and Count compare code units
 * exactly. Of the text arguments only CutTo's is changed; the other functions return new text or
 * fill a list. The one state that changes between calls is Password's generator, guarded by its
 * own mutex.
 */
#include "lib/Lib.h"

#include "base/Exception.h"
#include "base/ShortString.h"
#include "base/StringList.h"
#include "base/TextRules.h"
#include "base/Variant.h"
#include "base/WideString.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>

using namespace TextRules;

namespace {

// Signed on purpose of the arithmetic below: a delimiter longer than the text makes a difference
// negative, which ends the loops of CopyToLast and Count at once, where size_t would wrap to a
// huge number.
int Length(const std::wstring& AText) {
    return static_cast<int>(AText.size());
}

// Position of the delimiter in the text followed by one copy of it: never 0 for a delimiter
// that is not empty.
int PosWithAppended(const std::wstring& AString, const std::wstring& ADelimiter) {
    return FoldedPos(ADelimiter, AString + ADelimiter);
}

} // namespace

std::wstring TLib::CutTo(std::wstring& AString, const std::wstring& ACopyTo) {
    return TextRules::CutTo(AString, ACopyTo);
}

// The cut happens in a std::wstring copy, and what is left of it is written back, so both
// overloads follow the same rule. The result is the part cut off.
std::wstring TLib::CutTo(WideString& AString, const WideString& ACopyTo) {
    std::wstring text = AString.ToString();
    const std::wstring result = CutTo(text, ACopyTo.ToString());
    AString = WideString(text);
    return result;
}

// Since the delimiter is appended before the search, a text without it comes back whole: for "=",
// "a=b" gives position 2 and "a", while "ab" gives position 3 and "ab".
std::wstring TLib::CopyTo(const std::wstring& AString, const std::wstring& ACopyTo) {
    return Substring(AString + ACopyTo, 1, PosWithAppended(AString, ACopyTo) - 1);
}

// The result ends in the delimiter even when the text has none, because the appended copy is then
// the one found: "ab" with "=" gives "ab=".
std::wstring TLib::CopyToInclusive(const std::wstring& AString, const std::wstring& aCopyTo) {
    return Substring(AString + aCopyTo, 1, PosWithAppended(AString, aCopyTo) + Length(aCopyTo) - 1);
}

std::wstring TLib::CopyFrom(const std::wstring& AString, const std::wstring& ACopyFrom) {
    return TextRules::CopyFrom(AString, ACopyFrom);
}

std::wstring TLib::CopyFromInclusive(const std::wstring& AString, const std::wstring& ACopyFrom) {
    const int position = FoldedPos(ACopyFrom, AString);
    if (position == 0)
        return AString;
    // The count covers the rest of the text for any delimiter of one unit or more ("a=b" with "="
    // gives 3 - 2 + 1 = 2, so "=b"). A longer delimiter makes it run past the end, where Substring
    // has to stop.
    return Substring(AString, position, Length(AString) - position + Length(ACopyFrom));
}

// Scans backwards and compares exactly, so unlike CopyTo it tells upper from lower case. With "."
// the text "a.b.c" matches at position 4 and gives "a.b"; without a match the whole text is
// returned.
std::wstring TLib::CopyToLast(const std::wstring& AString, const std::wstring& ACopyTo) {
    const int delimiter = Length(ACopyTo);
    for (int position = Length(AString) - delimiter; position >= 1; --position)
        if (Substring(AString, position, delimiter) == ACopyTo)
            return Substring(AString, 1, position - 1);
    return AString;
}

// The counterpart of CopyToLast: "a.b.c" with "." gives "c". Near the end of the text the compared
// piece is shorter than a long delimiter and so cannot equal it.
std::wstring TLib::CopyFromLast(const std::wstring& AString, const std::wstring& ACopyFrom) {
    const int delimiter = Length(ACopyFrom);
    for (int position = Length(AString); position >= 1; --position)
        if (Substring(AString, position, delimiter) == ACopyFrom)
            return Substring(AString, position + delimiter, Length(AString));
    return AString;
}

std::wstring TLib::CopyBetween(const std::wstring& AString, const std::wstring& ACopyFrom,
                               const std::wstring& ACopyTo, bool AIncludeDelimiters) {
    return TextRules::CopyBetween(AString, ACopyFrom, ACopyTo, AIncludeDelimiters);
}

// Both positions are those of the first occurrence in the whole text, so a closing delimiter
// standing before the opening one leaves the text unchanged, even if another follows later. Both
// delimiters go with what lies between them.
std::wstring TLib::DeleteBetween(const std::wstring& AString, const std::wstring& ADeleteFrom,
                                 const std::wstring& ADeleteTo) {
    const int from = AsciiFoldedPos(ADeleteFrom, AString);
    const int to = AsciiFoldedPos(ADeleteTo, AString);
    if (!(0 < from && from < to))
        return AString;
    std::wstring result = AString;
    // For "a<b>c" the positions are 2 and 4, so 4 + 1 - 2 = 3 units are erased from offset 1,
    // leaving "ac".
    result.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to + Length(ADeleteTo) - from));
    return result;
}

// ALen is a minimum width: a text already that long is returned whole, never cut, and the same
// holds for a zero or negative ALen. "7" padded with "0" to 3 gives "007".
std::wstring TLib::PadL(const std::wstring& AString, wchar_t AChar, int32_t ALen) {
    return ALen > Length(AString) ? std::wstring(static_cast<size_t>(ALen - Length(AString)), AChar) + AString
                                  : AString;
}

std::wstring TLib::PadR(const std::wstring& AString, wchar_t AChar, int32_t ALen) {
    return ALen > Length(AString) ? AString + std::wstring(static_cast<size_t>(ALen - Length(AString)), AChar)
                                  : AString;
}

std::wstring TLib::Left(const std::wstring& AString, int32_t ALength) {
    return Substring(AString, 1, ALength);
}

// Asking for more than the text holds gives the whole text, since the start is held at 1. "abcd"
// with 2 starts at 4 - 2 + 1 = 3 and gives "cd".
std::wstring TLib::Right(const std::wstring& AString, int32_t ALength) {
    if (ALength < 1)
        return L"";
    // In 64 bits: Length - ALength + 1 does not fit an int for counts near the lowest integer.
    const int64_t start = int64_t{Length(AString)} - ALength + 1;
    return Substring(AString, static_cast<int>(std::max<int64_t>(start, 1)), ALength);
}

std::wstring TLib::StringOf(const std::wstring& aString, int32_t aCount) {
    if (aString.empty() || aCount < 1)
        return L"";
    std::wstring result;
    result.reserve(aString.size() * static_cast<size_t>(aCount));
    for (int32_t i = 0; i < aCount; ++i)
        result += aString;
    return result;
}

// AMaxLength limits the kept text, not the result: the dots come on top, so "abcdef" with 3 gives
// "abc...", six units long.
std::wstring TLib::Shorten(const std::wstring& AString, uint16_t AMaxLength) {
    std::wstring result = Substring(AString, 1, AMaxLength);
    if (Length(AString) > AMaxLength)
        result += L"...";
    return result;
}

// Empty items between delimiters are kept, but a blank rest after the last delimiter makes no
// item: "a,,b, " cut at "," gives "a", "" and "b". Whatever the list held before is lost.
int32_t TLib::Split(const std::wstring& AString, TStringList& AStringList, const std::wstring& ADelimiter) {
    AStringList.Clear();
    if (ADelimiter.empty()) {
        // Cutting at an empty delimiter removes nothing: the whole text is the one item.
        if (!IsBlank(AString))
            AStringList.Add(AString);
        return AStringList.Count();
    }
    // The items of cutting at the delimiter until the rest is blank, found in one pass: the text
    // is folded once, with the delimiter appended as CutTo appends it, and searched onwards.
    const std::wstring delimiter = UpperCaseUnits(ADelimiter);
    const std::wstring searched = UpperCaseUnits(AString) + delimiter;
    size_t end = AString.size(); // the rest is blank once the start reaches this
    while (end > 0 && AString[end - 1] <= L' ')
        --end;
    size_t start = 0;
    while (start < end) {
        // This always finds something: the start is still inside the text, and the appended
        // delimiter lies beyond it. Offsets found in the folded copy are used on AString, so
        // folding must keep the number of units; the items themselves keep their case and blanks.
        const size_t found = searched.find(delimiter, start);
        AStringList.Add(AString.substr(start, found - start));
        start = found + delimiter.size();
    }
    return AStringList.Count();
}

// Words count from 1, and a number past the last word gives an empty text. The whole text is split
// anew on each call, so a loop over many words is cheaper with one Split.
std::wstring TLib::WordOfString(const std::wstring& AString, int32_t AWordNo,
                                const std::wstring& ADelimiter) {
    TStringList words;
    Split(AString, words, ADelimiter);
    if (AWordNo > words.Count())
        return L"";
    return words.Strings(AWordNo - 1);
}

// Occurrences may overlap, because the scan moves on by one unit after a match: "aa" is counted
// twice in "aaa".
int32_t TLib::Count(const std::wstring& AValue, const std::wstring& ACountOf) {
    const int last = Length(AValue) - Length(ACountOf) + 1;
    int32_t count = 0;
    for (int position = 1; position <= last; ++position)
        if (AValue.compare(static_cast<size_t>(position - 1), ACountOf.size(), ACountOf) == 0)
            ++count;
    return count;
}

// Blanks around the folder go first, so a backslash followed by spaces is still found. Just one
// backslash is removed.
std::wstring TLib::RemoveTrailingBackslash(const std::wstring& AFolder) {
    std::wstring folder = Trim(AFolder);
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

bool TLib::IsRichText(const std::wstring& AString) {
    return SameTextAscii(Substring(AString, 1, 5), L"{\\rtf");
}

// Byte 0 holds the length and the characters follow from byte 1, which is why 255 is the limit. An
// empty text returns early, as WideCharToMultiByte refuses a length of 0.
ShortString TLib::StringToShortString(const std::wstring& AValue) {
    if (AValue.size() > 255)
        throw Exception(L"TLib.StringToShortString: Source string is to long.");
    ShortString result;
    if (AValue.empty())
        return result;
    const int length = static_cast<int>(AValue.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, AValue.data(), length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, AValue.data(), length, converted.data(), bytes, nullptr, nullptr);
    // The check above counts UTF-16 units, but a multi-byte code page can turn 255 units into more
    // bytes; those past 255 are dropped so that the length fits its byte.
    converted.resize(std::min<size_t>(converted.size(), 255));
    result.Bytes[0] = static_cast<unsigned char>(converted.size());
    std::copy(converted.begin(), converted.end(), result.Bytes.begin() + 1);
    return result;
}

std::wstring TLib::Password(int32_t ALength, bool AOnlyNums) {
    static const std::wstring letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ1234567890";
    static const std::wstring digits = L"0123456789";
    // One generator for the process, seeded once; callers on other threads take turns.
    static std::mutex guard;
    static std::mt19937 generator{std::random_device{}()};
    const std::wstring& set = AOnlyNums ? digits : letters;
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> pick(0, set.size() - 1);
    std::wstring result;
    // Held for the whole loop, since each pick changes the shared generator. A length below 1
    // draws nothing and gives an empty text.
    std::lock_guard<std::mutex> lock(guard);
    for (int32_t i = 0; i < ALength; ++i)
        result += set[pick(generator)];
    return result;
}

bool TLib::Empty(const std::wstring& AValue) {
    return IsBlank(AValue);
}

// An empty list counts as all empty. Values of nothing but blanks count as empty too, as in the
// other tests here.
bool TLib::AllEmpty(std::initializer_list<std::wstring> AArray) {
    for (const std::wstring& value : AArray)
        if (!IsBlank(value))
            return false;
    return true;
}

bool TLib::AllEmpty(const std::vector<std::wstring>& AArray) {
    for (const std::wstring& value : AArray)
        if (!IsBlank(value))
            return false;
    return true;
}

bool TLib::NotEmpty(const Variant& AValue) {
    return !IsBlank(AValue.ToString());
}

std::wstring TLib::IfEmpty(const std::wstring& AValue, const std::wstring& AIfEmpty) {
    return IsBlank(AValue) ? AIfEmpty : AValue;
}

// The value 0.0 stands for "no date" here, so a real date with that exact value is replaced as
// well.
TDateTime TLib::IfEmpty(TDateTime AValue, TDateTime AIfEmpty) {
    return AValue.Value == 0.0 ? AIfEmpty : AValue;
}

// A blank value is returned as it came, with its spaces, not as an empty text.
std::wstring TLib::IfNotEmpty(const std::wstring& AValue, const std::wstring& AIfNotEmpty) {
    return IsBlank(AValue) ? AValue : AIfNotEmpty;
}
