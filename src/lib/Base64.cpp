/*
 * Converts between bytes and Base64 text in 24-bit groups, three bytes against four characters of
 * six bits each. The decode table is computed from the alphabet at compile time, so both
 * directions share one definition of the characters. Encode sizes its result up front and
 * overwrites it from the left; Decode settles the length and the padding first and then checks
 * each character as it goes.
 */
#include "lib/Base64.h"

#include <array>
#include <cstdint>

namespace Base64 {

namespace {

constexpr char KAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each ASCII unit in the alphabet, -1 for the others.
constexpr std::array<int8_t, 128> DecodeTable() {
    std::array<int8_t, 128> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(KAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 128> KDecode = DecodeTable();

// "=" has no entry in the table and gives -1 like a foreign character; Decode relies on that to
// refuse padding in the wrong place.
int ValueOf(wchar_t AUnit) {
    return AUnit < 128 ? KDecode[static_cast<size_t>(AUnit)] : -1;
}

} // namespace

std::wstring Encode(std::string_view ABytes) {
    // Rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The "=" prefill
    // lets the short last group write just its real characters.
    std::wstring code((ABytes.size() + 2) / 3 * 4, L'=');
    const auto* in = reinterpret_cast<const unsigned char*>(ABytes.data());
    wchar_t* out = code.data();
    size_t i = 0;
    for (; i + 3 <= ABytes.size(); i += 3, out += 4) {
        const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        out[0] = static_cast<wchar_t>(KAlphabet[group >> 18]);
        out[1] = static_cast<wchar_t>(KAlphabet[(group >> 12) & 63]);
        out[2] = static_cast<wchar_t>(KAlphabet[(group >> 6) & 63]);
        out[3] = static_cast<wchar_t>(KAlphabet[group & 63]);
    }
    const size_t rest = ABytes.size() - i;
    if (rest > 0) {
        // One byte left makes two characters, two bytes make three. The single byte 77 ("M") gives
        // the indexes 19 and 16, so the result is "TQ==".
        const uint32_t group = (uint32_t{in[i]} << 16) | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
        out[0] = static_cast<wchar_t>(KAlphabet[group >> 18]);
        out[1] = static_cast<wchar_t>(KAlphabet[(group >> 12) & 63]);
        if (rest == 2)
            out[2] = static_cast<wchar_t>(KAlphabet[(group >> 6) & 63]);
    }
    return code;
}

bool Decode(std::wstring_view ACode, std::string& ABytes, std::wstring& AError) {
    ABytes.clear();
    if (ACode.size() % 4 != 0) {
        AError = L"the input is not a whole number of four-character groups";
        return false;
    }
    if (ACode.empty())
        return true;
    // The size is at least 4 here, so looking at the last two characters is within bounds.
    size_t padding = 0;
    if (ACode.back() == L'=')
        padding = ACode[ACode.size() - 2] == L'=' ? 2 : 1;
    ABytes.resize(ACode.size() / 4 * 3 - padding);
    char* out = ABytes.data();
    const size_t groups = ACode.size() / 4;
    for (size_t g = 0; g < groups; ++g) {
        const wchar_t* in = ACode.data() + g * 4;
        const bool last = g + 1 == groups;
        // The padding places of the last group count as zero bits and are not looked up. A false
        // return from this loop leaves ABytes resized and partly filled, so its content means
        // nothing then.
        const size_t filled = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < filled) {
                value = ValueOf(in[k]);
                if (value < 0) {
                    AError = in[k] == L'=' ? L"\"=\" may only fill the end of the last group"
                                           : L"the input holds a character outside the Base64 alphabet";
                    return false;
                }
            }
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        *out++ = static_cast<char>(group >> 16);
        if (filled > 2)
            *out++ = static_cast<char>(group >> 8);
        if (filled > 3)
            *out++ = static_cast<char>(group);
    }
    return true;
}

} // namespace Base64
