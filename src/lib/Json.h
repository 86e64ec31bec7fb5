#pragma once

#include <memory>
#include <string>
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

    // The value's text: a string's characters, a number as written, "" for everything else.
    std::wstring ValueText() const { return Kind == jkString || Kind == jkNumber ? Text : std::wstring(); }
};

// Parses JSON text (UTF-8). Raises EConvertError with the reader's message for malformed input.
TJSONValue ParseJSON(const std::string& AText);
TJSONValue ParseJSON(const std::wstring& AText);
