#pragma once

#include "base/Object.h"
#include "base/ShortString.h"
#include "base/Variant.h"
#include "base/WideString.h"

#include <unknwn.h>

#include <cstdint>
#include <string>
#include <typeinfo>

// One element of a list of mixed values: a kind tag and one value. The value field holds the
// value itself (integers, characters, Booleans) or refers to it (texts, objects, classes); the
// texts are kept alongside so the element owns what it refers to.
struct TVarRec {
    enum TKind : uint8_t {
        vtInteger,
        vtBoolean,
        vtChar,
        vtExtended,
        vtString,
        vtPointer,
        vtPChar,
        vtObject,
        vtClass,
        vtWideChar,
        vtPWideChar,
        vtAnsiString,
        vtCurrency,
        vtVariant,
        vtInterface,
        vtWideString,
        vtInt64,
        vtUnicodeString
    };

    TVarRec(int32_t AValue) : Kind(vtInteger), Value(static_cast<uintptr_t>(static_cast<intptr_t>(AValue))) {}
    TVarRec(bool AValue) : Kind(vtBoolean), Value(AValue) {}
    TVarRec(char AValue) : Kind(vtChar), Value(static_cast<unsigned char>(AValue)), Ansi(1, AValue) {}
    TVarRec(long double AValue) : Kind(vtExtended), Number(static_cast<double>(AValue)) {}
    TVarRec(const ShortString& AValue) : Kind(vtString), Ansi(AValue.Text()) {}
    TVarRec(void* AValue) : Kind(vtPointer), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(const char* AValue) : Kind(vtPChar), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(const TObject* AValue) : Kind(vtObject), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(const std::type_info* AValue) : Kind(vtClass), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(wchar_t AValue) : Kind(vtWideChar), Value(AValue) {}
    TVarRec(const wchar_t* AValue) : Kind(vtPWideChar), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(std::string AValue) : Kind(vtAnsiString), Ansi(std::move(AValue)) {}
    TVarRec(TCurrency AValue) : Kind(vtCurrency), Number(static_cast<double>(AValue.Scaled) / 10000.0) {}
    TVarRec(const Variant& AValue) : Kind(vtVariant), VariantValue(AValue) {}
    TVarRec(IUnknown* AValue) : Kind(vtInterface), Value(reinterpret_cast<uintptr_t>(AValue)) {}
    TVarRec(const WideString& AValue) : Kind(vtWideString), Text(AValue.ToString()) {}
    TVarRec(int64_t AValue) : Kind(vtInt64), Value(static_cast<uintptr_t>(AValue)), Int64(AValue) {}
    TVarRec(std::wstring AValue) : Kind(vtUnicodeString), Text(std::move(AValue)) {}

    TKind Kind;
    uintptr_t Value = 0;
    double Number = 0.0;
    int64_t Int64 = 0;
    std::string Ansi;  // vtChar, vtString, vtAnsiString
    std::wstring Text; // vtWideString, vtUnicodeString
    Variant VariantValue;
};
