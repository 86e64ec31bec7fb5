#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 through the system's converters; invalid input is replaced, never thrown on.
std::string ToUtf8(std::wstring_view AText);
std::wstring FromUtf8(std::string_view AText);

// The system's ANSI code page <-> UTF-16. Bytes that have no character become the system's
// replacement, never an error.
std::string ToAnsi(std::wstring_view AText);
std::wstring FromAnsi(std::string_view ABytes);

// Removes every leading and trailing code unit <= 32 (blanks and control characters).
std::wstring TrimBlanks(std::wstring_view AText);
