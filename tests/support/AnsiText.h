#pragma once

#include <windows.h>

#include <string>

// Bytes read as text the way the library's decoders must: through the ANSI code page.
inline std::wstring AnsiText(const std::string& ABytes) {
    std::wstring text(ABytes.size(), L'\0');
    text.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ABytes.data(), static_cast<int>(ABytes.size()),
                                                        text.data(), static_cast<int>(text.size()))));
    return text;
}
