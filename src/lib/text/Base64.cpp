/*
 * Converts bytes or UTF-16 text to Base64 and back. Encoding sizes the whole output first, then
 * EncodeGroups writes the full groups of three bytes and EncodeTail the one or two left over.
 * Decoding goes through DecodedSize, which checks the length and counts the padding, and then
 * DecodeGroups, which writes exactly that many bytes. These helpers write through bare pointers
 * without a bounds check, so the size computed beforehand must be exact.
 */
#include "lib/text/Base64.h"

#include "base/TextConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Base64 {

namespace {

// A character's position is its 6-bit value, and DecodeTable is derived from this same order.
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

int ValueOf(wchar_t AUnit) {
    // The range test comes first because the table has only 128 entries, while a unit can be far
    // larger.
    return AUnit < 128 ? KDecode[static_cast<size_t>(AUnit)] : -1;
}

// Writes the code of whole groups of three bytes; returns the number of units written.
size_t EncodeGroups(const unsigned char* AIn, size_t AGroups, wchar_t* AOut) {
    for (size_t g = 0; g < AGroups; ++g, AIn += 3, AOut += 4) {
        // The bytes of "Man", 4D 61 6E, form 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        const uint32_t group = (uint32_t{AIn[0]} << 16) | (uint32_t{AIn[1]} << 8) | AIn[2];
        AOut[0] = static_cast<wchar_t>(KAlphabet[group >> 18]);
        AOut[1] = static_cast<wchar_t>(KAlphabet[(group >> 12) & 63]);
        AOut[2] = static_cast<wchar_t>(KAlphabet[(group >> 6) & 63]);
        AOut[3] = static_cast<wchar_t>(KAlphabet[group & 63]);
    }
    return AGroups * 4;
}

// Writes the last one or two bytes as a group filled up with "=".
void EncodeTail(const unsigned char* AIn, size_t ACount, wchar_t* AOut) {
    // ACount must be 1 or 2. The missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives
    // "TWE=".
    const uint32_t group = (uint32_t{AIn[0]} << 16) | (ACount == 2 ? uint32_t{AIn[1]} << 8 : 0);
    AOut[0] = static_cast<wchar_t>(KAlphabet[group >> 18]);
    AOut[1] = static_cast<wchar_t>(KAlphabet[(group >> 12) & 63]);
    AOut[2] = ACount == 2 ? static_cast<wchar_t>(KAlphabet[(group >> 6) & 63]) : L'=';
    AOut[3] = L'=';
}

// Must agree with ToUtf8 byte for byte, since EncodeUtf8 sizes its output by this count. A
// surrogate pair counts as 4 bytes and uses up two units.
size_t Utf8Length(std::wstring_view AText) {
    size_t bytes = 0;
    for (size_t i = 0; i < AText.size(); ++i) {
        const wchar_t unit = AText[i];
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
                 AText[i + 1] <= 0xDFFF)
            bytes += 4, ++i;
        else
            bytes += 3; // other units, and a lone surrogate as U+FFFD
    }
    return bytes;
}

} // namespace

std::wstring Encode(std::string_view ABytes) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and no bytes give
    // none.
    std::wstring code((ABytes.size() + 2) / 3 * 4, L'=');
    const auto* in = reinterpret_cast<const unsigned char*>(ABytes.data());
    const size_t groups = ABytes.size() / 3;
    const size_t written = EncodeGroups(in, groups, code.data());
    if (ABytes.size() % 3 != 0)
        EncodeTail(in + groups * 3, ABytes.size() % 3, code.data() + written);
    return code;
}

// Converts the text in blocks, so that a long text never needs its whole UTF-8 form in memory
// beside the result.
std::wstring EncodeUtf8(std::wstring_view AText) {
    std::wstring code((Utf8Length(AText) + 2) / 3 * 4, L'=');
    wchar_t* out = code.data();
    std::string block;
    size_t start = 0;
    constexpr size_t KBlockUnits = 1 << 15;
    while (start < AText.size()) {
        size_t end = std::min(AText.size(), start + KBlockUnits);
        // Never split a surrogate pair between two blocks.
        if (end < AText.size() && AText[end - 1] >= 0xD800 && AText[end - 1] <= 0xDBFF)
            --end;
        // The new bytes join those carried over, because "=" may stand only at the very end and so
        // groups must run on across blocks. A first block of 32768 ASCII units gives 10922 groups
        // and carries 2 bytes.
        block += ToUtf8(AText.substr(start, end - start));
        start = end;
        const size_t groups = block.size() / 3;
        out += EncodeGroups(reinterpret_cast<const unsigned char*>(block.data()), groups, out);
        block.erase(0, groups * 3); // at most two bytes carry over
    }
    if (!block.empty())
        EncodeTail(reinterpret_cast<const unsigned char*>(block.data()), block.size(), out);
    return code;
}

namespace {

// The number of bytes the code decodes to, or false with the reason when it is not whole groups.
bool DecodedSize(std::wstring_view ACode, size_t& ASize, size_t& APadding, std::wstring& AError) {
    // Code whose "=" filling was left off is refused here unless its length happens to be a
    // multiple of four.
    if (ACode.size() % 4 != 0) {
        AError = L"the input is not a whole number of four-character groups";
        return false;
    }
    APadding = 0;
    // A non-empty code has at least four characters by now, so looking at the last but one is in
    // range.
    if (!ACode.empty() && ACode.back() == L'=')
        APadding = ACode[ACode.size() - 2] == L'=' ? 2 : 1;
    // "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes.
    ASize = ACode.size() / 4 * 3 - APadding;
    return true;
}

// Decodes whole groups into AOut (bytes or one unit per byte).
template <typename TOut>
bool DecodeGroups(std::wstring_view ACode, size_t APadding, TOut* AOut, std::wstring& AError) {
    const size_t groups = ACode.size() / 4;
    for (size_t g = 0; g < groups; ++g) {
        const wchar_t* in = ACode.data() + g * 4;
        // Only the last group may be short. A "=" anywhere else reaches ValueOf, gets -1 and fails
        // with its own message.
        const size_t filled = g + 1 == groups ? 4 - APadding : 4;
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
        *AOut++ = static_cast<TOut>(static_cast<unsigned char>(group >> 16));
        // Two filled characters give one byte, three give two and four give three, which matches
        // the size from DecodedSize.
        if (filled > 2)
            *AOut++ = static_cast<TOut>(static_cast<unsigned char>(group >> 8));
        if (filled > 3)
            *AOut++ = static_cast<TOut>(static_cast<unsigned char>(group));
    }
    return true;
}

bool IsDropped(wchar_t AUnit) {
    return AUnit == L'\t' || AUnit == L'\n' || AUnit == L'\r' || AUnit == L' ';
}

} // namespace

// Blanks and line breaks are not dropped here and make it fail. ABytes counts only when the result
// is true: a bad character is found midway, after the string was sized and partly written.
bool Decode(std::wstring_view ACode, std::string& ABytes, std::wstring& AError) {
    ABytes.clear();
    size_t size = 0, padding = 0;
    if (!DecodedSize(ACode, size, padding, AError))
        return false;
    ABytes.resize(size);
    return DecodeGroups(ACode, padding, ABytes.data(), AError);
}

// Each unit receives one byte, 0 to 255, and no UTF-8 is decoded: "é" encoded by EncodeUtf8 comes
// back as two units, C3 and A9.
bool DecodeToUnits(std::wstring_view ACode, std::wstring& AUnits, std::wstring& AError) {
    AUnits.clear();
    // Blanks are dropped first; the copy is only made when there are any.
    std::wstring kept;
    // Dropping comes before DecodedSize, since the length check and the search for "=" at the end
    // would both be upset by a trailing line break.
    if (std::any_of(ACode.begin(), ACode.end(), IsDropped)) {
        kept.reserve(ACode.size());
        for (wchar_t unit : ACode)
            if (!IsDropped(unit))
                kept += unit;
        // ACode now views kept, which is declared outside this block so that it lives until
        // decoding is done.
        ACode = kept;
    }
    size_t size = 0, padding = 0;
    if (!DecodedSize(ACode, size, padding, AError))
        return false;
    AUnits.resize(size);
    return DecodeGroups(ACode, padding, AUnits.data(), AError);
}

} // namespace Base64
