#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

// A text that a system call writes into a buffer of the caller's: ACall(buffer, size) returns the
// length it wrote (without the closing NUL) when the buffer was large enough, and otherwise the
// size it needs, or the buffer's size when it cut the text. The call is made again with a larger
// buffer until the text fits. A failure (0) gives "".
template <typename TCall> std::wstring ReadSystemText(TCall ACall, size_t AFirstSize = MAX_PATH) {
    std::wstring text(std::max<size_t>(AFirstSize, 1), L'\0');
    for (;;) {
        const DWORD length = ACall(text.data(), static_cast<DWORD>(text.size()));
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.assign(std::max<size_t>(size_t{length} + 1, text.size() * 2), L'\0');
    }
}
