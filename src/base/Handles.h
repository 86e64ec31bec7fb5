#pragma once

#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <shtypes.h>
#include <oleauto.h>

#include <memory>
#include <utility>

// Small owning wrappers: one line of cleanup each, so no logic code releases anything by hand.

struct TKernelHandleCloser {
    void operator()(HANDLE AHandle) const noexcept {
        if (AHandle && AHandle != INVALID_HANDLE_VALUE)
            CloseHandle(AHandle);
    }
};
using TUniqueHandle = std::unique_ptr<void, TKernelHandleCloser>;

struct TFindCloser {
    void operator()(HANDLE AHandle) const noexcept {
        if (AHandle && AHandle != INVALID_HANDLE_VALUE)
            FindClose(AHandle);
    }
};
// A directory search from FindFirstFile; compare get() with INVALID_HANDLE_VALUE.
using TFindHandle = std::unique_ptr<void, TFindCloser>;

struct TRegistryKeyCloser {
    void operator()(HKEY AKey) const noexcept {
        if (AKey)
            RegCloseKey(AKey);
    }
};
using TRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, TRegistryKeyCloser>;

struct TCoTaskMemFreer {
    void operator()(void* APointer) const noexcept { CoTaskMemFree(APointer); }
};
// A zero-terminated wide string the system allocated with CoTaskMemAlloc.
using TCoTaskMemString = std::unique_ptr<wchar_t, TCoTaskMemFreer>;
// The shell's item identifier lists come from the same allocator.
using TItemIdList = std::unique_ptr<ITEMIDLIST, TCoTaskMemFreer>;

struct TBstrFreer {
    void operator()(BSTR AText) const noexcept { SysFreeString(AText); }
};
using TBstr = std::unique_ptr<OLECHAR, TBstrFreer>;

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ AObject) const noexcept {
        if (AObject)
            DeleteObject(AObject);
    }
};
template <typename T> using TGdiObject = std::unique_ptr<std::remove_pointer_t<T>, TGdiObjectDeleter>;
using TFontHandle = TGdiObject<HFONT>;
using TBrushHandle = TGdiObject<HBRUSH>;
using TBitmapHandle = TGdiObject<HBITMAP>;

struct TIconDestroyer {
    void operator()(HICON AIcon) const noexcept {
        if (AIcon)
            DestroyIcon(AIcon);
    }
};
using TIconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, TIconDestroyer>;

struct TMenuDestroyer {
    void operator()(HMENU AMenu) const noexcept {
        if (AMenu)
            DestroyMenu(AMenu);
    }
};
using TMenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, TMenuDestroyer>;

// A PROPVARIANT that clears itself.
class TPropVariant {
public:
    TPropVariant() noexcept { PropVariantInit(&FValue); }
    TPropVariant(const TPropVariant&) = delete;
    TPropVariant& operator=(const TPropVariant&) = delete;
    ~TPropVariant() { PropVariantClear(&FValue); }
    PROPVARIANT* Put() noexcept { return &FValue; }
    const PROPVARIANT& Get() const noexcept { return FValue; }

private:
    PROPVARIANT FValue;
};

// One counted COM initialisation of the calling thread, balanced when it goes out of scope
// (only when it succeeded, as the COM run time requires).
class TComInitialization {
public:
    explicit TComInitialization(DWORD AModel = COINIT_APARTMENTTHREADED) noexcept
        : FResult(CoInitializeEx(nullptr, AModel)) {}
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;
    ~TComInitialization() {
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    HRESULT Result() const noexcept { return FResult; }

private:
    HRESULT FResult;
};
