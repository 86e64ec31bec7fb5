/*
 * Compares the project's UTF-8 conversion with the Windows converter on random UTF-16 text,
 * including malformed surrogates.
 */
#include "base/TextConversion.h"
#include "support/RandomInput.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string SystemUtf8(const std::wstring& AText) {
    const int length = static_cast<int>(AText.size());
    // Three bytes per UTF-16 unit is enough: a surrogate pair needs four bytes for two units.
    std::string bytes(static_cast<size_t>(length) * 3, '\0');
    // With flags 0 a lone surrogate is replaced, not rejected. The returned byte count trims the
    // buffer, and empty text gives 0.
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, AText.data(), length, bytes.data(),
                                                         static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

TEST(RandomInputTest, OurUtf8MatchesTheSystemsConverterEvenForLoneSurrogates) {
    TRandomInput random("ToUtf8");
    const std::wstring pool = {L'a',   L'~',   0x7F,   0x80,   0x7FF,  0x800,
                               0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE9};
    while (random.KeepGoing()) {
        std::wstring text(random.Below(12), L' ');
        // About one unit in three is arbitrary; the rest come from encoding-length and surrogate
        // boundaries.
        for (wchar_t& unit : text)
            unit = random.Below(3) == 0 ? static_cast<wchar_t>(random.Below(0x10000))
                                        : pool[random.Below(pool.size())];
        random.Call(TRandomInput::Show(text),
                    [&] { EXPECT_EQ(ToUtf8(text), SystemUtf8(text)) << TRandomInput::Show(text); });
    }
}

} // namespace
