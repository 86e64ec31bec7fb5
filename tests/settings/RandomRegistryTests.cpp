// Random stored data for the store's typed reads and placement readers, checked against the rules
// of what each read returns or raises for every registry type and size.
#include "RegistryTestKey.h"

#include "base/Exception.h"
#include "base/Locale.h"
#include "base/TextRules.h"
#include "settings/P1Registry.h"
#include "support/RandomInput.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The registry error a read raised, or "" when it returned a value.
std::wstring ReadError(const std::function<void()>& ARead) {
    // An exception of another type is not caught and goes on to the caller, so a read that fails
    // in an unexpected way is not mistaken for a registry error.
    try {
        ARead();
        return L"";
    } catch (const ERegistryException& e) {
        return e.Message();
    }
}

TEST(RandomInputTest, RegistryTypedReadsOfEveryTypeAndSize) {
    TRegistryTestKey key(L"random-reads");
    TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    TRandomInput random("TP1Registry typed reads");
    const std::wstring wrongType = L"Invalid data type for 'v'", refused = L"Failed to get data for 'v'";

    const auto check = [&](DWORD AType, size_t ASize) {
        std::vector<unsigned char> bytes(ASize);
        // About one byte in four is zero, so roughly one 16-bit unit in sixteen is a NUL and many
        // texts end before their data does. Evenly spread bytes would hardly ever give that.
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random.Below(4) == 0 ? 0 : random.Below(256));
        // The value is written past the store, whose own writes could not pair any type with any
        // size.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.Path().c_str(), L"v", AType, bytes.data(),
                                  static_cast<DWORD>(ASize)),
                  ERROR_SUCCESS);
        // The size the system reports, which for text types may count a terminator not stored.
        DWORD reported = 0;
        ASSERT_EQ(RegQueryValueExW(store.Registry().CurrentKey(), L"v", nullptr, nullptr, nullptr, &reported),
                  ERROR_SUCCESS);
        // The description is made before the reads, so a failure can show the type and bytes that
        // led to it.
        std::string input = "type " + std::to_string(AType) + ", bytes ";
        input += TRandomInput::Show(std::string(bytes.begin(), bytes.end()));
        random.Call(input, [&] {
            const bool text = AType == REG_SZ || AType == REG_EXPAND_SZ;
            // Texts: the stored units (a last odd byte as a unit of its own) up to the first NUL.
            std::wstring expectedText;
            for (size_t i = 0; i < ASize; i += 2) {
                // Units are little-endian. For the three bytes 61 00 44 the last index has no
                // partner, so its high byte is taken as 0 and the text is "aD".
                const wchar_t unit = static_cast<wchar_t>(bytes[i] | (i + 1 < ASize ? bytes[i + 1] << 8 : 0));
                if (unit == 0)
                    break;
                expectedText += unit;
            }
            std::wstring textRead;
            const std::wstring textError = ReadError([&] { textRead = store.ReadString(L"v", L"default"); });
            // A value of no bytes reads as an empty text whatever its type, and not as the
            // default, since the value does exist.
            if (ASize == 0 || text) {
                EXPECT_EQ(textError, L"") << input;
                EXPECT_EQ(textRead, ASize == 0 ? L"" : expectedText) << input;
            } else {
                EXPECT_EQ(textError, wrongType) << input;
            }

            int32_t integer = 0;
            const std::wstring integerError = ReadError([&] { integer = store.ReadInteger(L"v", 7); });
            // Size is judged before type. Six bytes of REG_DWORD are refused as too large, while
            // two bytes of REG_DWORD or four of REG_BINARY fit the buffer and fail as the wrong
            // type. The reported size counts here, as a text of four stored bytes may be reported
            // as larger.
            const std::wstring expectedIntegerError =
                reported > 4 ? refused : (AType != REG_DWORD || ASize != 4 ? wrongType : L"");
            EXPECT_EQ(integerError, expectedIntegerError) << input;
            if (expectedIntegerError.empty()) {
                int32_t stored = 0;
                std::memcpy(&stored, bytes.data(), 4);
                EXPECT_EQ(integer, stored) << input;
                // Any stored number other than 1, such as 2 or -1, reads as False.
                EXPECT_EQ(store.ReadBool(L"v", false), stored == 1) << input;
            }

            double number = 0;
            const std::wstring floatError = ReadError([&] { number = store.ReadFloat(L"v", 7.0); });
            // The same order of checks as for integers, with a limit of 8 bytes and REG_BINARY as
            // the type that fits.
            const std::wstring expectedFloatError =
                reported > 8 ? refused : (AType != REG_BINARY || ASize != 8 ? wrongType : L"");
            EXPECT_EQ(floatError, expectedFloatError) << input;
            if (expectedFloatError.empty()) {
                // Random bytes can form a NaN, which is not equal even to itself, so the bits are
                // compared instead of the numbers.
                EXPECT_EQ(std::memcmp(&number, bytes.data(), 8), 0) << input;
            }
            // Dates are held to the same rules as floats; just the error is compared.
            EXPECT_EQ(ReadError([&] { store.ReadDateTime(L"v", TDateTime{}); }), expectedFloatError) << input;

            // Types without a kind of their own, such as REG_MULTI_SZ and REG_QWORD, are reported
            // as unknown and raise nothing.
            const TRegDataType expectedKind = AType == REG_SZ          ? rdString
                                              : AType == REG_EXPAND_SZ ? rdExpandString
                                              : AType == REG_DWORD     ? rdInteger
                                              : AType == REG_BINARY    ? rdBinary
                                                                       : rdUnknown;
            EXPECT_EQ(store.GetDataType(L"v"), expectedKind) << input;
        });
    };

    // Every type from REG_NONE to REG_QWORD with every size up to 64 bytes, then more of the same
    // while the time lasts.
    for (DWORD type = REG_NONE; type <= REG_QWORD; ++type)
        for (size_t size = 0; size <= 64; ++size)
            check(type, size);
    // The fixed pass covers 12 types times 65 sizes, 780 values. The bounds here give the same
    // ranges, so the extra rounds vary the bytes.
    while (random.KeepGoing())
        check(static_cast<DWORD>(random.Below(REG_QWORD + 1)), random.Below(65));
}

// A text that is no number and a number outside 32 bits both give 0: 2147483648 becomes 0 and does
// not wrap to a negative value.
int32_t LenientReference(const std::wstring& AText) {
    int64_t value = 0;
    return TryParseInteger(AText, value) && value >= INT32_MIN && value <= INT32_MAX
               ? static_cast<int32_t>(value)
               : 0;
}

class TPlacementForm : public TForm {
public:
    TPlacementForm() : TForm(L"TonelatchRandomPlacementForm", {200, 100}) {}
};

TEST(RandomInputTest, StoredPositionsAndPlacements) {
    TRegistryTestKey key(L"random-placements");
    TP1Registry store(HKEY_CURRENT_USER, key.Absolute(), lrsAuto);
    TPlacementForm form;
    TRandomInput random("ReadPosition and ReadFormState");
    // The pool holds the markers of both formats, so that near misses are common, and two
    // characters that Unicode counts as digits but a number must not accept: a superscript two and
    // a full-width one.
    const std::wstring pool = L"xXyY:|0123456789-+ \u00B2\uFF11a";
    while (random.KeepGoing()) {
        std::wstring text = random.TextFrom(pool, 30);
        // About a third of the texts are well formed and span the whole 32-bit range, signs
        // included, which random characters would rarely produce.
        if (random.Below(3) == 0)
            text = L"x:" + std::to_wstring(static_cast<int32_t>(random.Generator()())) + L"|y:" +
                   std::to_wstring(static_cast<int32_t>(random.Generator()()));
        store.WriteString(L"p", text);
        // The expected point takes x from between "x:" and the bar, and y from "y:" to the end of
        // the text, so anything trailing after y spoils that number and gives 0.
        random.Call(TRandomInput::Show(text), [&] {
            // Positions are read leniently and never raise.
            const TPoint expected{LenientReference(TextRules::CopyBetween(text, L"x:", L"|", false)),
                                  LenientReference(TextRules::CopyFrom(text, L"y:"))};
            EXPECT_EQ(store.ReadPosition(L"p"), expected) << TRandomInput::Show(text);
            // A placement is applied or refused with the conversion error, nothing else.
            try {
                // The form is shared by all rounds and keeps what earlier placements set. An
                // exception other than EConvertError is not caught here.
                store.ReadFormState(L"p", form);
            } catch (const EConvertError&) {
            }
        });
    }
}

} // namespace
