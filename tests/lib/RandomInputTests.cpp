// Random and mutated input for the library's readers of outside input, checked against simple
// rules of what each must accept, refuse and return.
#include "base/Exception.h"
#include "base/Locale.h"
#include "lib/Lib.h"
#include "lib/data/Json.h"
#include "support/AnsiText.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The length runs from 0 to AMaxLength inclusive, so empty text is tried too. A unit repeated in
// APool is drawn more often, which is how callers weight their pools; APool must not be empty.
std::wstring RandomText(TRandomInput& ARandom, const std::wstring& APool, size_t AMaxLength) {
    std::wstring text(ARandom.Below(AMaxLength + 1), L' ');
    for (wchar_t& unit : text)
        unit = APool[ARandom.Below(APool.size())];
    return text;
}

// ---- GUID texts ----------------------------------------------------------------------------

bool IsHexDigit(wchar_t AUnit) {
    // Plain range tests keep this to ASCII, so a full-width digit such as U+FF11 is no hex digit
    // here.
    return (AUnit >= L'0' && AUnit <= L'9') || (AUnit >= L'a' && AUnit <= L'f') ||
           (AUnit >= L'A' && AUnit <= L'F');
}

TEST(RandomInputTest, GuidTexts) {
    TRandomInput random("StringToGUID");
    // The noise mixes units that are right in some positions (digits, hyphen, braces) with units
    // that are wrong everywhere, so an edit may leave a text valid or break it.
    const std::wstring hex = L"0123456789abcdefABCDEF", noise = L"0aF-{}gx \u00e9\uFF11";
    while (random.KeepGoing()) {
        std::wstring text;
        for (int part : {8, 4, 4, 4, 12}) {
            if (!text.empty())
                text += L'-';
            for (int i = 0; i < part; ++i)
                text += hex[random.Below(hex.size())];
        }
        if (random.Below(2))
            text = L"{" + text + L"}";
        // With zero edits the text stays valid, braced or not, so the accepting path is exercised
        // as well as the refusing one.
        for (size_t edits = random.Below(3); edits > 0; --edits) {
            // The position may equal the length, so that an insertion can append. The other two
            // edits need an existing unit, hence their bounds checks.
            const size_t at = random.Below(text.size() + 1);
            switch (random.Below(3)) {
            case 0: text.insert(at, 1, noise[random.Below(noise.size())]); break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = noise[random.Below(noise.size())];
                break;
            }
        }
        // The rule: braces are added where missing, then exactly {8-4-4-4-12} of hex digits.
        std::wstring braced = text;
        // The search covers the whole text, not just its front. A stray brace in the middle
        // therefore stops one being added, and the test of the first unit then fails.
        if (braced.find(L'{') == std::wstring::npos)
            braced = L"{" + braced;
        if (braced.find(L'}') == std::wstring::npos)
            braced += L"}";
        // 32 digits, 4 hyphens and 2 braces make 38. Counting from the opening brace at 0, the
        // hyphens fall at 9, 14, 19 and 24; a further brace inside fails as a non-digit.
        bool valid = braced.size() == 38 && braced.front() == L'{' && braced.back() == L'}';
        for (size_t i = 1; valid && i < 37; ++i)
            valid = (i == 9 || i == 14 || i == 19 || i == 24) ? braced[i] == L'-' : IsHexDigit(braced[i]);
        random.Call(TRandomInput::Show(text), [&] {
            try {
                const GUID guid = TLib::StringToGUID(text);
                // GUIDToString is expected to give upper case without braces, so the expected text
                // drops both ends and raises a to f by hand.
                std::wstring upper = braced.substr(1, 36);
                for (wchar_t& c : upper)
                    c = static_cast<wchar_t>(c >= L'a' && c <= L'f' ? c - 32 : c);
                EXPECT_TRUE(valid) << TRandomInput::Show(text) << " was accepted";
                EXPECT_EQ(TLib::GUIDToString(guid), upper) << TRandomInput::Show(text);
            } catch (const EConvertError& e) {
                EXPECT_FALSE(valid) << TRandomInput::Show(text) << " was refused";
                // The message must quote the text after the braces were added, not the text as
                // passed in.
                EXPECT_EQ(e.Message(), L"'" + braced + L"' is not a valid GUID value");
            }
        });
    }
}

// ---- Base64 ----------------------------------------------------------------------------------

const std::string KAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard Base64 decoded bit by bit; false for anything but whole groups of the alphabet with
// "=" only at the end of the last group.
bool ReferenceDecode(const std::wstring& AText, std::string& ABytes) {
    // Blanks are dropped before anything is counted, so they may stand anywhere, even inside a
    // group or between two padding signs.
    std::wstring code;
    for (wchar_t c : AText)
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            code += c;
    if (code.size() % 4 != 0)
        return false;
    size_t padding = 0;
    // At most two signs count as padding. A third stays among the data and is refused there,
    // because "=" is not in the alphabet.
    while (padding < 2 && padding < code.size() && code[code.size() - 1 - padding] == L'=')
        ++padding;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < code.size() - padding; ++i) {
        // The range check must come before the cast: U+0141 narrowed to a char would become 0x41
        // and pass for "A".
        const size_t value = code[i] < 128 ? KAlphabet.find(static_cast<char>(code[i])) : std::string::npos;
        if (value == std::string::npos)
            return false;
        // For "QUI=" the values are 16, 20 and 8. After two of them bits is 1044 and count 12,
        // giving 1044 >> 4 = 65, "A"; the third gives "B" and leaves two bits, which are dropped
        // unchecked. Older bits shifted out at the top were already written.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            ABytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // "x===" and "====" leave a group of fewer than two characters.
    return code.empty() || (code.size() - padding) % 4 != 1;
}

TEST(RandomInputTest, Base64Code) {
    TRandomInput random("Base64DecodeString");
    std::wstring pool(KAlphabet.begin(), KAlphabet.end());
    // The repeated "=" makes padding more likely, while "-" and "_" belong to the URL variant of
    // Base64 and must be refused.
    pool += L"=== \t\r\n-_*\u00e9";
    // Added as a single unit, because appending a literal would stop at the NUL.
    pool += L'\0';
    while (random.KeepGoing()) {
        const std::wstring code = RandomText(random, pool, 24);
        std::string bytes;
        const bool valid = ReferenceDecode(code, bytes);
        random.Call(TRandomInput::Show(code), [&] {
            try {
                // A refusal throws here and skips the next check; the handler then requires that
                // the reference refused the text too.
                EXPECT_EQ(TLib::Base64DecodeString(code), AnsiText(bytes)) << TRandomInput::Show(code);
                EXPECT_TRUE(valid) << TRandomInput::Show(code) << " was accepted";
            } catch (const EConvertError&) {
                EXPECT_FALSE(valid) << TRandomInput::Show(code) << " was refused";
            }
        });
        // Plain ASCII texts come back whole.
        const std::wstring text = RandomText(random, L"abcXYZ019 +/=\t~", 40);
        random.Call(TRandomInput::Show(text), [&] {
            EXPECT_EQ(TLib::Base64DecodeString(TLib::Base64EncodeString(text)), text)
                << TRandomInput::Show(text);
        });
    }
}

// ---- JSON --------------------------------------------------------------------------------------

// A parsed value written out again, every unit escaped, so a second parse must give the same.
void Write(const TJSONValue& AValue, std::string& AOut) {
    // Eight chars hold the backslash, "u", four digits and the terminator, as wchar_t has 16 bits
    // on Windows. A surrogate pair is written as two escapes.
    const auto text = [&AOut](const std::wstring& AText) {
        AOut += '"';
        char unit[8];
        for (wchar_t c : AText) {
            std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
            AOut += unit;
        }
        AOut += '"';
    };
    switch (AValue.Kind) {
    case TJSONValue::jkNull: AOut += "null"; break;
    case TJSONValue::jkBoolean: AOut += AValue.Boolean ? "true" : "false"; break;
    // Numbers are copied in the spelling the parser kept, so no conversion to floating point can
    // round them.
    case TJSONValue::jkNumber: AOut += std::string(AValue.Text.begin(), AValue.Text.end()); break;
    case TJSONValue::jkString: text(AValue.Text); break;
    case TJSONValue::jkArray:
        AOut += '[';
        for (size_t i = 0; i < AValue.Items.size(); ++i) {
            if (i)
                AOut += ',';
            Write(AValue.Items[i], AOut);
        }
        AOut += ']';
        break;
    case TJSONValue::jkObject:
        AOut += '{';
        // Members are written in stored order without merging equal names, so a change in order or
        // number between the two parses shows up.
        for (size_t i = 0; i < AValue.Members.size(); ++i) {
            if (i)
                AOut += ',';
            text(AValue.Members[i].first);
            AOut += ':';
            Write(AValue.Members[i].second, AOut);
        }
        AOut += '}';
        break;
    }
}

// Each array or object adds one level and a scalar adds none: "[]" gives 1, "[4,[5]]" gives 2.
size_t Depth(const TJSONValue& AValue) {
    size_t deepest = 0;
    for (const TJSONValue& item : AValue.Items)
        deepest = std::max(deepest, Depth(item));
    for (const auto& member : AValue.Members)
        deepest = std::max(deepest, Depth(member.second));
    return AValue.Kind == TJSONValue::jkArray || AValue.Kind == TJSONValue::jkObject ? deepest + 1 : 0;
}

TEST(RandomInputTest, JsonDocuments) {
    TRandomInput random("ParseJSON");
    // Together the seeds hold every kind of value, escapes as well as raw UTF-8, and scalars at
    // the top level.
    const std::vector<std::string> seeds{
        R"({"a":1,"b":[true,false,null],"c":{"d":"\u00e9\ud83c\udfb5"},"e":-0.5e-3})",
        R"([1,"two",{"three":3},[4,[5]],"\"\\\/\b\f\n\r\t"])",
        "\"G\xC3\xB6teborg \xE2\x82\xAC\"",
        "123e45",
        "[]",
        "{}"};
    // JSON's own punctuation and letters are joined by control characters and by bytes that break
    // UTF-8 when they stand alone, so edits often land on the parser's decisions.
    const std::string significant = "[]{}\",:.-+eE0123456789\\u tfn\x01\x1F\x7F\x80\xC3\xBF\xED\xF4";
    while (random.KeepGoing()) {
        std::string document = seeds[random.Below(seeds.size())];
        for (size_t edits = random.Below(4); edits > 0; --edits) {
            const size_t at = random.Below(document.size() + 1);
            switch (random.Below(5)) {
            case 0: document.insert(at, 1, significant[random.Below(significant.size())]); break;
            case 1: document.insert(at, 1, static_cast<char>(random.Below(256))); break;
            // Both erase and substr accept a position equal to the length, so these edits need no
            // bounds check.
            case 2: document.erase(at, random.Below(4)); break;
            case 3: document.insert(at, document.substr(at, random.Below(12))); break;
            default: {
                // Matching brackets add up to 1199 levels without spoiling the syntax, so nesting
                // alone can decide the outcome. Several such edits in one round add up.
                const size_t depth = random.Below(1200);
                document = std::string(depth, '[') + document + std::string(depth, ']');
            }
            }
        }
        random.Call(TRandomInput::Show(document), [&] {
            try {
                const TJSONValue value = ParseJSON(document);
                EXPECT_EQ(document.find('\0'), std::string::npos) << "a NUL was accepted";
                EXPECT_LE(Depth(value), KMaxJSONDepth) << TRandomInput::Show(document);
                std::string once, twice;
                Write(value, once);
                Write(ParseJSON(once), twice);
                EXPECT_EQ(once, twice) << TRandomInput::Show(document);
            } catch (const EConvertError&) {
                // Refused with the conversion error: the only other outcome allowed.
            }
        });
    }
}

// ---- Integers ----------------------------------------------------------------------------------

// Optional sign, ASCII digits only, within Int64, blanks (units up to 32) around it.
bool ReferenceInteger(const std::wstring& AText, int64_t& AValue) {
    size_t first = 0, last = AText.size();
    // All control characters count as blanks here, but U+00A0 does not and makes the text invalid.
    while (first < last && AText[first] <= L' ')
        ++first;
    while (last > first && AText[last - 1] <= L' ')
        --last;
    std::wstring text = AText.substr(first, last - first);
    const bool negative = !text.empty() && text[0] == L'-';
    // Only one sign is removed, so "+-5" still holds a "-" and is refused, and a lone "-" becomes
    // empty and is refused.
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+'))
        text.erase(0, 1);
    if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    // Leading zeros must not count towards the length. For "000" nothing is found, the minimum
    // picks the full size, and the empty digits give 0.
    const size_t significant = std::min(text.find_first_not_of(L'0'), text.size());
    const std::wstring digits = text.substr(significant);
    const std::wstring limit = negative ? L"9223372036854775808" : L"9223372036854775807";
    // Digit strings of equal length sort as their numbers do, so the range is settled before any
    // arithmetic and the magnitude never exceeds 2^63.
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return false;
    uint64_t magnitude = 0;
    for (wchar_t c : digits)
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - L'0');
    // Subtracting in unsigned arithmetic also covers the lowest Int64, whose magnitude 2^63 has no
    // positive signed counterpart.
    AValue = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

TEST(RandomInputTest, IntegerTexts) {
    TRandomInput random("TryParseInteger");
    // Extra zeros and nines favour leading zeros and large values, 24 units can exceed the 19
    // digits of Int64, and the non-ASCII digits must be refused.
    const std::wstring pool = L"0123456789000999-+ \t\u00A0\uFF11\u00B2\u0663ae.";
    while (random.KeepGoing()) {
        std::wstring text = RandomText(random, pool, 24);
        // A quarter of the rounds use a genuine 64-bit value, since the pool seldom yields a long
        // text that is valid.
        if (random.Below(4) == 0)
            text = std::to_wstring(
                static_cast<int64_t>(random.Generator()() | (uint64_t{random.Generator()()} << 32)));
        int64_t expected = 0, parsed = 0;
        const bool valid = ReferenceInteger(text, expected);
        random.Call(TRandomInput::Show(text), [&] {
            EXPECT_EQ(TryParseInteger(text, parsed), valid) << TRandomInput::Show(text);
            // The parsed value is compared only on success; nothing is demanded of it after a
            // refusal.
            if (valid) {
                EXPECT_EQ(parsed, expected) << TRandomInput::Show(text);
            }
        });
    }
}

} // namespace
