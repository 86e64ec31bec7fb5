#include "base/TextConversion.h"

#include <windows.h>

std::string ToUtf8(std::wstring_view AText) {
    if (AText.empty())
        return {};
    const int length = static_cast<int>(AText.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, AText.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, AText.data(), length, result.data(), bytes, nullptr, nullptr);
    return result;
}

std::wstring FromUtf8(std::string_view AText) {
    if (AText.empty())
        return {};
    const int length = static_cast<int>(AText.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, AText.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, AText.data(), length, result.data(), units);
    return result;
}

std::wstring TrimBlanks(std::wstring_view AText) {
    size_t first = 0, last = AText.size();
    while (first < last && AText[first] <= L' ')
        ++first;
    while (last > first && AText[last - 1] <= L' ')
        --last;
    return std::wstring(AText.substr(first, last - first));
}
