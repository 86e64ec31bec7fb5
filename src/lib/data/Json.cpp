/*
 * Parses JSON text into a tree of TJSONValue without recursion. Text is read as UTF-8, and the
 * wide overload converts its argument first. TReader::Read drives the work: StartValue reads a
 * scalar or opens a container, and each finished value is placed in the innermost open container
 * until the outermost value is complete. The helpers share and advance one position, FPos, and
 * syntax errors leave through Fail as an EConvertError carrying that position.
 */
#include "lib/data/Json.h"

#include "base/Exception.h"
#include "base/TextConversion.h"

#include <cstdint>

// Dismantles the tree with a flat list, so that deep nesting does not become deep destructor
// recursion. For [[1],2], the outer array hands over [1] and 2; 2 has no children, then [1] hands
// over 1. Each value is thus destroyed childless and takes the early return.
TJSONValue::~TJSONValue() {
    if (Items.empty() && Members.empty())
        return;
    std::vector<TJSONValue> pending;
    const auto takeChildren = [&pending](TJSONValue& AValue) {
        for (TJSONValue& item : AValue.Items)
            pending.push_back(std::move(item));
        for (auto& member : AValue.Members)
            pending.push_back(std::move(member.second));
        AValue.Items.clear();
        AValue.Members.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        // Moved into a local first, because takeChildren pushes onto pending and may reallocate
        // it.
        TJSONValue last = std::move(pending.back());
        pending.pop_back();
        takeChildren(last);
    }
}

namespace {

// Reads one document with an explicit stack of open containers (no recursion).
class TReader {
public:
    explicit TReader(std::string_view AText) : FText(AText) {
        // A UTF-8 byte order mark is skipped, but its three bytes still count in reported
        // positions.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;
    }

    // For [1,2], StartValue opens the array and returns false. The 1 is placed and the comma leads
    // back to the outer loop; the 2 is placed and the bracket closes the array. With no container
    // left open, the array is returned.
    TJSONValue Read() {
        SkipBlanks();
        for (;;) {
            TJSONValue value;
            if (!StartValue(value))
                continue; // a container was opened; its first element comes next
            for (;;) {
                if (FOpen.empty()) {
                    SkipBlanks();
                    if (FPos != FText.size())
                        Fail("text after the end of the document");
                    return value;
                }
                Place(std::move(value));
                SkipBlanks();
                const char next = Peek();
                if (next == ',') {
                    // A comma commits the reader to another element, so [1,] and {"a":1,} are both
                    // rejected.
                    ++FPos;
                    SkipBlanks();
                    if (FOpen.back().Kind == TJSONValue::jkObject)
                        ReadKey();
                    break;
                }
                if (next != Closing()) {
                    Fail(FOpen.back().Kind == TJSONValue::jkObject ? "expected ',' or '}'"
                                                                   : "expected ',' or ']'");
                }
                ++FPos;
                // The closed container is now the finished value. The inner loop goes round again
                // to place it in its own parent, which handles runs such as ]]}.
                value = CloseContainer();
            }
        }
    }

private:
    // Reads a scalar into AValue (true), or opens a container (false). An empty container is
    // closed at once and counts as a finished value.
    bool StartValue(TJSONValue& AValue) {
        const char next = Peek();
        if (next == '[' || next == '{') {
            // Checked before the push, so FOpen never holds more than KMaxJSONDepth containers.
            if (FOpen.size() >= KMaxJSONDepth)
                Fail("nested deeper than " + std::to_string(KMaxJSONDepth) + " levels");
            ++FPos;
            TJSONValue container;
            container.Kind = next == '[' ? TJSONValue::jkArray : TJSONValue::jkObject;
            FOpen.push_back(std::move(container));
            // Arrays get an entry too, though they never use it, so that FKeys and FOpen stay the
            // same length.
            FKeys.emplace_back();
            SkipBlanks();
            if (Peek() == Closing()) {
                ++FPos;
                AValue = CloseContainer();
                return true;
            }
            if (FOpen.back().Kind == TJSONValue::jkObject)
                ReadKey();
            return false;
        }
        if (next == '"') {
            AValue.Kind = TJSONValue::jkString;
            AValue.Text = String();
        } else if (next == '-' || (next >= '0' && next <= '9')) {
            AValue.Kind = TJSONValue::jkNumber;
            // Numbers keep their source text, so no precision is lost here.
            AValue.Text = Number();
        } else if (Literal("true")) {
            AValue.Kind = TJSONValue::jkBoolean;
            AValue.Boolean = true;
        } else if (Literal("false")) {
            // False sets just the kind and null sets nothing: both rely on what a newly
            // constructed TJSONValue holds.
            AValue.Kind = TJSONValue::jkBoolean;
        } else if (!Literal("null")) {
            Unexpected();
        }
        return true;
    }

    // Needs at least one open container.
    char Closing() const { return FOpen.back().Kind == TJSONValue::jkObject ? '}' : ']'; }

    TJSONValue CloseContainer() {
        TJSONValue done = std::move(FOpen.back());
        FOpen.pop_back();
        FKeys.pop_back();
        return done;
    }

    // Members are appended in source order, and a repeated name is kept as a further entry.
    void Place(TJSONValue AValue) {
        TJSONValue& parent = FOpen.back();
        if (parent.Kind == TJSONValue::jkObject)
            parent.Members.emplace_back(std::move(FKeys.back()), std::move(AValue));
        else
            parent.Items.push_back(std::move(AValue));
    }

    // Stores the name until its value is complete, and leaves FPos on the first character of that
    // value.
    void ReadKey() {
        if (Peek() != '"')
            Fail("expected a member name");
        FKeys.back() = String();
        SkipBlanks();
        if (Peek() != ':')
            Fail("expected ':'");
        ++FPos;
        SkipBlanks();
    }

    // Moves on only after a match, so the next word can be tried at the same position.
    bool Literal(std::string_view AWord) {
        if (FText.substr(FPos, AWord.size()) != AWord)
            return false;
        FPos += AWord.size();
        return true;
    }

    // Checks the grammar by hand. After a leading 0 no further digit is taken, so in 01 the 1 is
    // left over and the caller rejects it.
    std::wstring Number() {
        const size_t start = FPos;
        if (Peek() == '-')
            ++FPos;
        if (Peek() == '0') {
            ++FPos;
        } else if (!Digits()) {
            Fail("a number needs digits");
        }
        if (Peek() == '.') {
            ++FPos;
            if (!Digits())
                Fail("a fraction needs digits");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++FPos;
            if (Peek() == '+' || Peek() == '-')
                ++FPos;
            if (!Digits())
                Fail("an exponent needs digits");
        }
        // Only ASCII characters were accepted above, so widening byte by byte is correct.
        return std::wstring(FText.begin() + static_cast<std::ptrdiff_t>(start),
                            FText.begin() + static_cast<std::ptrdiff_t>(FPos));
    }

    bool Digits() {
        const size_t start = FPos;
        while (Peek() >= '0' && Peek() <= '9')
            ++FPos;
        return FPos > start;
    }

    std::wstring String() {
        ++FPos; // the opening quote
        std::wstring text;
        for (;;) {
            if (FPos >= FText.size())
                Fail("unterminated string");
            const auto byte = static_cast<unsigned char>(FText[FPos]);
            if (byte == '"') {
                ++FPos;
                return text;
            }
            // Raw control characters are refused; they must be written as escapes.
            if (byte < 0x20)
                Fail(byte == 0 ? "a NUL character" : "a control character inside a string");
            if (byte == '\\') {
                ++FPos;
                Escape(text);
            } else if (byte < 0x80) {
                text += static_cast<wchar_t>(byte);
                ++FPos;
            } else {
                AppendCodePoint(text, Utf8CodePoint());
            }
        }
    }

    void Escape(std::wstring& AText) {
        if (FPos >= FText.size())
            Fail("unterminated string");
        const char code = FText[FPos++];
        switch (code) {
        case '"': AText += L'"'; return;
        case '\\': AText += L'\\'; return;
        case '/': AText += L'/'; return;
        case 'b': AText += L'\b'; return;
        case 'f': AText += L'\f'; return;
        case 'n': AText += L'\n'; return;
        case 'r': AText += L'\r'; return;
        case 't': AText += L'\t'; return;
        case 'u': AText += static_cast<wchar_t>(Hex4()); return; // pairs of surrogates stay a pair
        // Steps back so that the error points at the unknown character itself.
        default: FPos--; Fail("an unknown escape");
        }
    }

    // For 00e9 the value runs 0, 0, 14, 14 * 16 + 9 = 233, which is U+00E9. At the end of the text
    // Peek returns no digit, so a cut-off escape fails too.
    unsigned Hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char digit = Peek();
            unsigned nibble = 0;
            if (digit >= '0' && digit <= '9')
                nibble = static_cast<unsigned>(digit - '0');
            else if (digit >= 'a' && digit <= 'f')
                nibble = static_cast<unsigned>(digit - 'a' + 10);
            else if (digit >= 'A' && digit <= 'F')
                nibble = static_cast<unsigned>(digit - 'A' + 10);
            else
                Fail("\\u needs four hexadecimal digits");
            value = value * 16 + nibble;
            ++FPos;
        }
        return value;
    }

    // One UTF-8 sequence, strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
    uint32_t Utf8CodePoint() {
        const auto lead = static_cast<unsigned char>(FText[FPos]);
        int length = 0;
        uint32_t value = 0, lowest = 0;
        // C0 and C1 could only start overlong forms, and bytes from F5 up would exceed U+10FFFF,
        // so neither is accepted as a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1Fu, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0Fu, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07u, lowest = 0x10000;
        } else {
            Fail("invalid UTF-8");
        }
        if (FText.size() - FPos < static_cast<size_t>(length))
            Fail("invalid UTF-8");
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(FText[FPos + static_cast<size_t>(i)]);
            if ((next & 0xC0u) != 0x80u)
                Fail("invalid UTF-8");
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 2 * 64 + 2 = 130, then
            // 130 * 64 + 44 = 8364, which is U+20AC.
            value = (value << 6) | (next & 0x3Fu);
        }
        // The lowest value for each length exposes overlong forms: E0 80 80 yields 0, below 0x800.
        // FPos has not moved yet, so errors point at the lead byte.
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            Fail("invalid UTF-8");
        FPos += static_cast<size_t>(length);
        return value;
    }

    static void AppendCodePoint(std::wstring& AText, uint32_t ACodePoint) {
        if (ACodePoint < 0x10000) {
            AText += static_cast<wchar_t>(ACodePoint);
            return;
        }
        // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
        // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        ACodePoint -= 0x10000;
        AText += static_cast<wchar_t>(0xD800 + (ACodePoint >> 10));
        AText += static_cast<wchar_t>(0xDC00 + (ACodePoint & 0x3FF));
    }

    void SkipBlanks() {
        while (FPos < FText.size() &&
               (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\n' || FText[FPos] == '\r'))
            ++FPos;
    }

    // The end of the text reads as \x01, which matches no character the callers look for, so they
    // need no bounds check of their own.
    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\x01'; }

    [[noreturn]] void Unexpected() const {
        if (FPos >= FText.size())
            Fail("unexpected end of the text");
        Fail(FText[FPos] == '\0' ? "a NUL character" : "unexpected character");
    }

    [[noreturn]] void Fail(const std::string& AWhat) const {
        throw EConvertError(L"Invalid JSON at byte " + std::to_wstring(FPos) + L": " + FromUtf8(AWhat));
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view FText;
    size_t FPos = 0;
    // Innermost container last; the matching entry of FKeys holds the name awaiting its value.
    std::vector<TJSONValue> FOpen;
    std::vector<std::wstring> FKeys;
};

} // namespace

TJSONValue ParseJSON(std::string_view AText) {
    return TReader(AText).Read();
}

TJSONValue ParseJSON(const std::string& AText) {
    return ParseJSON(std::string_view(AText));
}

// Byte positions in errors refer to the converted UTF-8 text, not to wide characters.
TJSONValue ParseJSON(const std::wstring& AText) {
    return ParseJSON(ToUtf8(AText));
}
