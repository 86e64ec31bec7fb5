#pragma once

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648, section 4): the alphabet A-Z a-z 0-9 + /, "=" filling the last
// group, no line breaks.
namespace Base64 {

std::wstring Encode(std::string_view ABytes);

// Decodes whole four-character groups; "=" may only fill the end of the last group ("xx==" or
// "xxx="). Returns false with the reason in AError for anything else.
bool Decode(std::wstring_view ACode, std::string& ABytes, std::wstring& AError);

} // namespace Base64
