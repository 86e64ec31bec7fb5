#pragma once

// The library's rules for texts: 1-based positions in UTF-16 code units (0 = not found),
// substring clipping, blank = nothing left after trimming units <= 32, and the three ways of
// matching. Used by every family of TLib.
#include <string>

namespace TextRules {

// The run of at most ACount units starting at APosition (1-based). A position below 1 counts as 1
// without reducing the count; a position past the end or a count below 1 gives "".
std::wstring Substring(const std::wstring& AText, int APosition, int ACount);

// Removes leading and trailing units <= 32.
std::wstring Trim(const std::wstring& AText);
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

} // namespace TextRules
