#pragma once

// What both HTTP paths ask of an answer and of a redirect, in the character type each speaks:
// the client's wide text, and Get's URL bytes as they were given.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace LibDetail {

// A header of the answer, "" when it has none.
template <typename TChar> std::basic_string<TChar> HeaderText(HINTERNET ARequest, DWORD AQuery) {
    const auto query = [&](void* ABuffer, DWORD* ASize) {
        if constexpr (std::is_same_v<TChar, wchar_t>)
            return HttpQueryInfoW(ARequest, AQuery, ABuffer, ASize, nullptr);
        else
            return HttpQueryInfoA(ARequest, AQuery, ABuffer, ASize, nullptr);
    };
    DWORD size = 0;
    query(nullptr, &size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::basic_string<TChar> value(size / sizeof(TChar) + 1, TChar{});
    if (!query(value.data(), &size))
        return {};
    value.resize(size / sizeof(TChar));
    return value;
}

// The body's length as the answer announces it: what a reader takes and no more, since a server
// may send bytes past it that the system hands over all the same. None for an answer without a
// plain decimal Content-Length, or one sent in chunks (whose own framing ends the body).
inline std::optional<uint64_t> AnnouncedLength(HINTERNET ARequest) {
    if (!HeaderText<wchar_t>(ARequest, HTTP_QUERY_TRANSFER_ENCODING).empty())
        return std::nullopt;
    const std::wstring text = HeaderText<wchar_t>(ARequest, HTTP_QUERY_CONTENT_LENGTH);
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    uint64_t length = 0;
    for (const wchar_t digit : text) {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        length = length * 10 + static_cast<uint64_t>(digit - L'0');
    }
    return length;
}

// Where a Location header leads, seen from the URL that answered with it; "" when the two do not
// combine.
template <typename TChar>
std::basic_string<TChar> CombinedUrl(const std::basic_string<TChar>& ABase,
                                     const std::basic_string<TChar>& ALocation) {
    const auto combine = [&](TChar* ABuffer, DWORD* ASize) {
        if constexpr (std::is_same_v<TChar, wchar_t>)
            return InternetCombineUrlW(ABase.c_str(), ALocation.c_str(), ABuffer, ASize, 0);
        else
            return InternetCombineUrlA(ABase.c_str(), ALocation.c_str(), ABuffer, ASize, 0);
    };
    DWORD size = 0;
    combine(nullptr, &size);
    std::basic_string<TChar> combined(size + 1, TChar{});
    if (!combine(combined.data(), &size))
        return {};
    combined.resize(size);
    return combined;
}

} // namespace LibDetail
