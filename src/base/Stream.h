#pragma once

#include "base/Handles.h"
#include "base/Object.h"

#include <cstdint>
#include <string>
#include <vector>

// A sequence of bytes with a position: in memory or in a file.
class TStream : public TObject {
public:
    // The bytes read from the position on (fewer at the end).
    virtual size_t Read(void* ABuffer, size_t ACount) = 0;
    // Writes every byte or raises EStreamError.
    virtual void Write(const void* ABuffer, size_t ACount) = 0;
    virtual uint64_t Size() const = 0;
    virtual uint64_t Position() const = 0;
    virtual void SetPosition(uint64_t APosition) = 0;
};

class TMemoryStream : public TStream {
public:
    size_t Read(void* ABuffer, size_t ACount) override;
    void Write(const void* ABuffer, size_t ACount) override;
    uint64_t Size() const override { return FData.size(); }
    uint64_t Position() const override { return FPosition; }
    void SetPosition(uint64_t APosition) override;
    const std::vector<char>& Data() const noexcept { return FData; }

private:
    std::vector<char> FData;
    size_t FPosition = 0;
};

// A file created (or replaced) for writing that nobody else may open while the stream lives.
class TFileStream : public TStream {
public:
    // Raises EFCreateError when the file cannot be created.
    explicit TFileStream(const std::wstring& AFileName);
    size_t Read(void* ABuffer, size_t ACount) override;
    void Write(const void* ABuffer, size_t ACount) override;
    uint64_t Size() const override;
    uint64_t Position() const override;
    void SetPosition(uint64_t APosition) override;

private:
    TUniqueHandle FFile;
};

// The system's text for an error code, without the line end.
std::wstring SystemErrorText(DWORD ACode);
