#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A parsed JSON value. Objects keep their members in the order written, and numbers keep the text
// they were written with.
struct TJSONValue {
    enum TKind { jkNull, jkBoolean, jkNumber, jkString, jkArray, jkObject };

    TKind Kind = jkNull;
    bool Boolean = false;
    std::wstring Text; // a string's characters (escapes resolved), or a number as written
    std::vector<TJSONValue> Items;
    std::vector<std::pair<std::wstring, TJSONValue>> Members;

    TJSONValue() = default;
    TJSONValue(const TJSONValue&) = default;
    TJSONValue(TJSONValue&&) noexcept = default;
    TJSONValue& operator=(const TJSONValue&) = default;
    TJSONValue& operator=(TJSONValue&&) noexcept = default;
    // Takes the children apart one level at a time, so a deep value cannot exhaust the stack.
    ~TJSONValue();

    // The value's text: a string's characters, a number as written, "" for everything else.
    std::wstring ValueText() const { return Kind == jkString || Kind == jkNumber ? Text : std::wstring(); }
};

// Documents nested deeper than this are refused.
inline constexpr std::size_t KMaxJSONDepth = 512;

// Parses JSON text (UTF-8, RFC 8259; a leading byte-order mark is skipped). Raises EConvertError
// for malformed input: invalid UTF-8, a NUL or other control character, trailing text, nesting
// deeper than KMaxJSONDepth.
TJSONValue ParseJSON(std::string_view AText);
TJSONValue ParseJSON(const std::string& AText);
TJSONValue ParseJSON(const std::wstring& AText);
