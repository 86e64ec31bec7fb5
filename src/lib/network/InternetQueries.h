#pragma once

// What both HTTP paths ask of an answer and of a redirect, in the character type each speaks:
// the client's wide text, and Get's URL bytes as they were given.
#include <windows.h>
#include <wininet.h>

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
