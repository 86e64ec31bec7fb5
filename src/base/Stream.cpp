/*
 * Implements byte streams over a growing memory block and over an exclusively opened file, and
 * turns system error codes into text for the exceptions. Both streams move their position by the
 * bytes actually transferred. Reading reports a shortfall through its count, while a file write
 * that cannot finish throws.
 */
#include "base/Stream.h"

#include "base/Exception.h"

#include <algorithm>
#include <cstring>

size_t TMemoryStream::Read(void* ABuffer, size_t ACount) {
    // The inner min keeps the unsigned subtraction from wrapping should the position lie past the
    // end.
    const size_t count = std::min(ACount, FData.size() - std::min(FPosition, FData.size()));
    if (count > 0)
        std::memcpy(ABuffer, FData.data() + FPosition, count);
    FPosition += count;
    return count;
}

void TMemoryStream::Write(const void* ABuffer, size_t ACount) {
    // Grows only by what reaches past the end: with 10 bytes and position 8, writing 4 overwrites
    // 2 and extends the size to 12.
    if (FPosition + ACount > FData.size())
        FData.resize(FPosition + ACount);
    if (ACount > 0)
        std::memcpy(FData.data() + FPosition, ABuffer, ACount);
    FPosition += ACount;
}

void TMemoryStream::SetPosition(uint64_t APosition) {
    FPosition = static_cast<size_t>(std::min<uint64_t>(APosition, FData.size()));
}

TFileStream::TFileStream(const std::wstring& AFileName)
    : FFile(CreateFileW(AFileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    if (FFile.get() == INVALID_HANDLE_VALUE)
        throw EFCreateError(L"Cannot create file \"" + AFileName + L"\". " + SystemErrorText(GetLastError()));
}

size_t TFileStream::Read(void* ABuffer, size_t ACount) {
    size_t total = 0;
    while (total < ACount) {
        DWORD read = 0;
        // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(ACount - total, 1u << 30));
        // Success with 0 bytes is the end of the file. A read error ends the loop too, so the
        // caller sees only a smaller count.
        if (!ReadFile(FFile.get(), static_cast<char*>(ABuffer) + total, chunk, &read, nullptr) || read == 0)
            break;
        total += read;
    }
    return total;
}

void TFileStream::Write(const void* ABuffer, size_t ACount) {
    size_t total = 0;
    while (total < ACount) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(ACount - total, 1u << 30));
        // Zero bytes written counts as a failure, since the loop would otherwise never advance.
        if (!WriteFile(FFile.get(), static_cast<const char*>(ABuffer) + total, chunk, &written, nullptr) ||
            written == 0)
            throw EStreamError(L"Stream write error. " + SystemErrorText(GetLastError()));
        total += written;
    }
}

uint64_t TFileStream::Size() const {
    LARGE_INTEGER size{};
    return GetFileSizeEx(FFile.get(), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

uint64_t TFileStream::Position() const {
    LARGE_INTEGER none{}, position{};
    // Moving by zero from the current place only reports the position.
    return SetFilePointerEx(FFile.get(), none, &position, FILE_CURRENT)
               ? static_cast<uint64_t>(position.QuadPart)
               : 0;
}

// Unlike the memory stream this does not clamp: a position past the end is allowed, and a later
// write there extends the file.
void TFileStream::SetPosition(uint64_t APosition) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(APosition);
    SetFilePointerEx(FFile.get(), position, nullptr, FILE_BEGIN);
}

std::wstring SystemErrorText(DWORD ACode) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast;
    // LocalFree must release it. IGNORE_INSERTS is needed because no arguments are passed for
    // placeholders.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, ACode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"System error " + std::to_wstring(ACode);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}
