/*
 * Converts text between UTF-16 and two byte encodings, UTF-8 and the system's ANSI code page, and
 * trims blanks. UTF-8 is written by a hand-made loop, while the other three conversions go through
 * Windows. Nothing is shared between calls, and an empty text gives an empty result.
 */
#include "base/TextConversion.h"

#include <algorithm>

#include <windows.h>

#include <cstdint>

std::string ToUtf8(std::wstring_view AText) {
    // Our own loop: the system's converter is several times slower under Wine, and this one
    // gives the same bytes (a lone surrogate becomes U+FFFD, as the system's does).
    std::string result;
    result.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        uint32_t code = AText[i];
        if (code < 0x80) {
            result += static_cast<char>(code);
            continue;
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            // A pair needs a high surrogate followed at once by a low one. A low one that comes
            // first, or a high one at the end of the text, is alone.
            const bool pair =
                code <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF;
            // Units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the second
            // unit, so the loop does not meet it again as a lone surrogate.
            code = pair ? 0x10000 + ((code - 0xD800) << 10) + (AText[++i] - 0xDC00u) : 0xFFFD;
        }
        // The lead byte and middle bytes are written here, the last byte after the branches: 0xE4
        // gives C3, then A4.
        if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        result += static_cast<char>(0x80 | (code & 0x3F));
    }
    return result;
}

std::wstring FromUtf8(std::string_view AText) {
    if (AText.empty())
        return {};
    const int length = static_cast<int>(AText.size());
    // The first call only counts the units, the second fills the text. Passing the length keeps
    // embedded NULs and leaves out a closing one.
    const int units = MultiByteToWideChar(CP_UTF8, 0, AText.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, AText.data(), length, result.data(), units);
    return result;
}

std::wstring TrimBlanks(std::wstring_view AText) {
    size_t first = 0, last = AText.size();
    while (first < last && AText[first] <= L' ')
        ++first;
    // A text of blanks alone has first == last by now and gives "".
    while (last > first && AText[last - 1] <= L' ')
        --last;
    return std::wstring(AText.substr(first, last - first));
}

std::string ToAnsi(std::wstring_view AText) {
    if (AText.empty())
        return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring FromAnsi(std::string_view ABytes) {
    if (ABytes.empty())
        return {};
    // Never more units than bytes; sized by what the conversion gives.
    std::wstring text(ABytes.size(), L'\0');
    // In a multi-byte code page several bytes can make one unit, so the text shrinks to the count
    // returned. A failed conversion returns 0 and gives "".
    text.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ABytes.data(), static_cast<int>(ABytes.size()),
                                                text.data(), static_cast<int>(text.size()))));
    return text;
}
