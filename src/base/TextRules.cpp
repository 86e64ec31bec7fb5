/*
 * Finds, cuts and folds text by 1-based positions, where 0 means not found. The cutting functions
 * fold both texts with UpperCaseUnits, search the folded copies and then take the result from the
 * unfolded text. That works because folding never changes a length, so a position in the copy is
 * valid in the original. Substring does the clipping for them, which lets them pass counts that
 * are too large or negative.
 */
#include "base/TextRules.h"

#include "base/TextConversion.h"

#include <windows.h>

#include <algorithm>

namespace TextRules {

std::wstring Substring(const std::wstring& AText, int APosition, int ACount) {
    const int length = static_cast<int>(AText.size());
    if (APosition < 1)
        APosition = 1;
    // Past these checks the start is inside the text, so substr cannot throw, and it clips the
    // count itself: ("abcd", 3, 10) gives "cd".
    if (APosition > length || ACount < 1)
        return L"";
    return AText.substr(static_cast<size_t>(APosition - 1), static_cast<size_t>(ACount));
}

std::wstring WithBackslash(const std::wstring& APath) {
    return !APath.empty() && APath.back() == L'\\' ? APath : APath + L'\\';
}

std::wstring FolderPartOf(const std::wstring& APath) {
    // Only a backslash or a colon splits; a forward slash counts as part of a name. "C:a.txt"
    // gives "C:" here and "a.txt" in NamePartOf, so the two parts joined are the path again.
    const size_t end = APath.find_last_of(L"\\:");
    return end == std::wstring::npos ? L"" : APath.substr(0, end + 1);
}

std::wstring NamePartOf(const std::wstring& APath) {
    const size_t end = APath.find_last_of(L"\\:");
    return end == std::wstring::npos ? APath : APath.substr(end + 1);
}

std::wstring Trim(const std::wstring& AText) {
    return TrimBlanks(AText);
}

bool IsBlank(const std::wstring& AText) {
    return std::all_of(AText.begin(), AText.end(), [](wchar_t AUnit) { return AUnit <= L' '; });
}

namespace {

bool IsSurrogate(wchar_t AUnit) {
    return AUnit >= 0xD800 && AUnit <= 0xDFFF;
}

// Maps a run without surrogates; LCMapStringEx maps such a run unit for unit.
void UpperCaseRun(wchar_t* ARun, int ALength) {
    std::wstring mapped(static_cast<size_t>(ALength), L'\0');
    const int written = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, ARun, ALength, mapped.data(),
                                      ALength, nullptr, nullptr, 0);
    if (written == ALength) {
        std::copy(mapped.begin(), mapped.end(), ARun);
        return;
    }
    // Should a mapping ever change the length, fall back to one unit at a time.
    for (int i = 0; i < ALength; ++i) {
        // A unit whose mapping is not exactly one unit long stays as it is, which keeps the
        // length.
        wchar_t single = 0;
        if (LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, &ARun[i], 1, &single, 1, nullptr,
                          nullptr, 0) == 1)
            ARun[i] = single;
    }
}

int FindFrom(const std::wstring& ASought, const std::wstring& AText) {
    // An empty sought text counts as not found, whereas find would report a match at the start.
    if (ASought.empty() || AText.empty())
        return 0;
    const size_t at = AText.find(ASought);
    return at == std::wstring::npos ? 0 : static_cast<int>(at) + 1;
}

std::wstring AsciiUpper(std::wstring AText) {
    for (wchar_t& unit : AText)
        if (unit >= L'a' && unit <= L'z')
            unit = static_cast<wchar_t>(unit - (L'a' - L'A'));
    return AText;
}

} // namespace

std::wstring UpperCaseUnits(const std::wstring& AText) {
    std::wstring result = AText;
    size_t start = 0;
    while (start < result.size()) {
        // Surrogates are stepped over and end a run, so UpperCaseRun gets whole stretches between
        // them and needs few system calls.
        if (IsSurrogate(result[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < result.size() && !IsSurrogate(result[end]))
            ++end;
        UpperCaseRun(&result[start], static_cast<int>(end - start));
        start = end;
    }
    return result;
}

int FoldedPos(const std::wstring& ASought, const std::wstring& AText) {
    return FindFrom(UpperCaseUnits(ASought), UpperCaseUnits(AText));
}

int AsciiFoldedPos(const std::wstring& ASought, const std::wstring& AText) {
    return FindFrom(AsciiUpper(ASought), AsciiUpper(AText));
}

bool SameTextAscii(const std::wstring& A, const std::wstring& B) {
    return AsciiUpper(A) == AsciiUpper(B);
}

std::wstring CutTo(std::wstring& AText, const std::wstring& ADelimiter) {
    // With the delimiter appended the search succeeds even in the last piece. "a;b" cut at ";"
    // gives "a" and leaves "b"; the next cut searches "b;", gives "b" and leaves "". An empty
    // delimiter is never found: the result is "" and AText stays unchanged, so a loop that cuts
    // until AText is empty needs a delimiter that is not.
    const std::wstring searched = AText + ADelimiter;
    const int position = FoldedPos(ADelimiter, searched);
    const std::wstring result = Substring(searched, 1, position - 1);
    AText = Substring(AText, position + static_cast<int>(ADelimiter.size()), static_cast<int>(AText.size()));
    return result;
}

std::wstring CopyFrom(const std::wstring& AText, const std::wstring& ADelimiter) {
    const int position = FoldedPos(ADelimiter, AText);
    if (position == 0)
        return AText;
    // "key=value" with "=" has position 4, so up to 5 units are taken from position 5: "value".
    return Substring(AText, position + static_cast<int>(ADelimiter.size()),
                     static_cast<int>(AText.size()) - position);
}

std::wstring CopyBetween(const std::wstring& AText, const std::wstring& AFrom, const std::wstring& ATo,
                         bool AIncludeDelimiters) {
    const int start = FoldedPos(AFrom, AText);
    if (start == 0)
        return L"";
    const int fromLength = static_cast<int>(AFrom.size());
    // The closing delimiter is sought from one unit after the start of the opening one.
    const std::wstring tail = Substring(AText, start + 1, static_cast<int>(AText.size())) + ATo;
    const int end = FoldedPos(ATo, tail);
    // Position end in the tail is position start + end in AText. For "a[b]c" between "[" and "]",
    // start is 2, the tail "b]c]" and end 2, so one unit is taken from position 3: "b".
    const int count = end - fromLength;
    std::wstring result = count > 0 ? Substring(AText, start + fromLength, count) : std::wstring();
    if (AIncludeDelimiters)
        result = AFrom + result + ATo;
    return result;
}

} // namespace TextRules
