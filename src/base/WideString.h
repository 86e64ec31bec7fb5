/*
 * Owns one BSTR, allocated on construction and freed on destruction, with lengths passed
 * explicitly so that embedded NULs survive.
 */
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>

// The system's COM wide string (BSTR), owned.
class WideString {
public:
    WideString() = default;
    WideString(const std::wstring& AText)
        : FValue(SysAllocStringLen(AText.data(), static_cast<UINT>(AText.size()))) {}
    WideString(const WideString& AOther) : WideString(AOther.ToString()) {}
    WideString(WideString&& AOther) noexcept : FValue(std::exchange(AOther.FValue, nullptr)) {}
    // Taking AOther by value serves copy and move alike; after the swap its destructor frees the
    // old string.
    WideString& operator=(WideString AOther) noexcept {
        std::swap(FValue, AOther.FValue);
        return *this;
    }
    ~WideString() { SysFreeString(FValue); }

    // The string still belongs to this object; the caller must not free it.
    BSTR Get() const noexcept { return FValue; }
    std::wstring ToString() const {
        return FValue ? std::wstring(FValue, SysStringLen(FValue)) : std::wstring();
    }

private:
    BSTR FValue = nullptr;
};
