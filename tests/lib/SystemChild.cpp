// Prints the library's start-up values, one per line, so that a test can run it under a name
// of its choosing; it carries a version resource of its own.
#include "lib/Lib.h"

#include <cstdio>

int wmain() {
    for (const std::wstring* value : {&TLib::AppFolder(), &TLib::AppName(), &TLib::CommandInterpreter()}) {
        const std::string text = [&] {
            std::string utf8(value->size() * 3, '\0');
            utf8.resize(static_cast<size_t>(
                WideCharToMultiByte(CP_UTF8, 0, value->data(), static_cast<int>(value->size()), utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr)));
            return utf8;
        }();
        std::printf("%s\n", text.c_str());
    }
    return 0;
}
