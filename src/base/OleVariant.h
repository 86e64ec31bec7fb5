#pragma once

#include <windows.h>
#include <oleauto.h>

// The COM VARIANT, cleared when it goes or is replaced.
class OleVariant {
public:
    OleVariant() noexcept { VariantInit(&FValue); }
    OleVariant(const OleVariant& AOther) {
        VariantInit(&FValue);
        VariantCopy(&FValue, const_cast<VARIANT*>(&AOther.FValue)); // the source is only read
    }
    OleVariant& operator=(const OleVariant& AOther) {
        if (this != &AOther)
            VariantCopy(&FValue, const_cast<VARIANT*>(&AOther.FValue)); // the source is only read
        return *this;
    }
    ~OleVariant() { VariantClear(&FValue); }

    const VARIANT& Get() const noexcept { return FValue; }
    // Clears the value and gives it to be filled.
    VARIANT* Reset() noexcept {
        VariantClear(&FValue);
        return &FValue;
    }

private:
    VARIANT FValue;
};
