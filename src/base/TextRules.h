#pragma once

// The library's rules for texts: 1-based positions in UTF-16 code units (0 = not found),
// substring clipping, blank = nothing left after trimming units <= 32, and the three ways of
// matching, and the cutting and copying between delimiters that the library and the settings
// store share. Used by every family of TLib.
#include <string>

namespace TextRules {

// The run of at most ACount units starting at APosition (1-based). A position below 1 counts as 1
// without reducing the count; a position past the end or a count below 1 gives "".
std::wstring Substring(const std::wstring& AText, int APosition, int ACount);

// Removes leading and trailing units <= 32.
std::wstring Trim(const std::wstring& AText);

// A folder or key path with a trailing backslash; "" becomes "\".
std::wstring WithBackslash(const std::wstring& APath);
// A path's folder part, up to and including the last backslash or drive colon ("" when there is
// none), and its name part, the rest. The one rule for every family that splits a path.
std::wstring FolderPartOf(const std::wstring& APath);
std::wstring NamePartOf(const std::wstring& APath);
bool IsBlank(const std::wstring& AText);

// Upper-cases each code unit by itself with the system's locale-aware mapping; the result has
// the same length, so positions carry over. Surrogate units are left as they are.
std::wstring UpperCaseUnits(const std::wstring& AText);

// Position of the first occurrence of ASought in AText after case folding (0 when either is empty
// or it does not occur).
int FoldedPos(const std::wstring& ASought, const std::wstring& AText);
// The same with only a-z folded.
int AsciiFoldedPos(const std::wstring& ASought, const std::wstring& AText);
// Equal with a-z and A-Z treated alike, everything else exact.
bool SameTextAscii(const std::wstring& A, const std::wstring& B);

// The text up to the first ADelimiter (found after case folding), removed with the delimiter from
// AText; without a delimiter the whole text is cut.
std::wstring CutTo(std::wstring& AText, const std::wstring& ADelimiter);
// The text after the first ADelimiter (case folded); the whole text when there is none.
std::wstring CopyFrom(const std::wstring& AText, const std::wstring& ADelimiter);
// The text between the first AFrom and the next ATo after it (both case folded); "" without AFrom.
std::wstring CopyBetween(const std::wstring& AText, const std::wstring& AFrom, const std::wstring& ATo,
                         bool AIncludeDelimiters);

} // namespace TextRules
