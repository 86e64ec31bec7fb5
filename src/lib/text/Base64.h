#pragma once

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648, section 4): the alphabet A-Z a-z 0-9 + /, "=" filling the last
// group, no line breaks.
namespace Base64 {

std::wstring Encode(std::string_view ABytes);
// The code of the text's UTF-8 bytes, converted a block at a time so that no second copy of the
// whole text is made (fresh memory is expensive to touch under Wine).
std::wstring EncodeUtf8(std::wstring_view AText);

// Decodes whole four-character groups; "=" may only fill the end of the last group ("xx==" or
// "xxx="). Returns false with the reason in AError for anything else.
bool Decode(std::wstring_view ACode, std::string& ABytes, std::wstring& AError);
// The same, dropping tabs, line feeds, carriage returns and spaces first; the decoded bytes come
// as one code unit each (the caller reads them through a code page when any is above 127).
bool DecodeToUnits(std::wstring_view ACode, std::wstring& AUnits, std::wstring& AError);

} // namespace Base64
