#pragma once

#include <array>
#include <string>

// A length-prefixed single-byte string of at most 255 characters: one length byte, then the bytes.
struct ShortString {
    std::array<unsigned char, 256> Bytes{};

    unsigned Length() const noexcept { return Bytes[0]; }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(&Bytes[1]), Length()); }
};
