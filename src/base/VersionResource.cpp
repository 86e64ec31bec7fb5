/*
 * Reads a file's version resource into memory and looks up blocks in it. The three version.dll
 * functions are found at run time, once, and shared by all resources. Read must come first: it
 * checks that the functions exist and fills FData, on which Query and FixedInfo then work without
 * opening the file again.
 */
#include "base/VersionResource.h"

#include <cstring>

namespace {

struct TVersionCalls {
    DWORD(WINAPI* InfoSize)(LPCWSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* Info)(LPCWSTR, DWORD, DWORD, LPVOID) = nullptr;
    BOOL(WINAPI* Query)(LPCVOID, LPCWSTR, LPVOID*, PUINT) = nullptr;

    TVersionCalls() {
        const HMODULE module = LoadLibraryW(L"version.dll");
        // Without the library the pointers stay null, Valid gives false and Read returns nothing.
        if (!module)
            return;
        Find(module, "GetFileVersionInfoSizeW", InfoSize);
        Find(module, "GetFileVersionInfoW", Info);
        Find(module, "VerQueryValueW", Query);
    }
    template <typename TFunction> static void Find(HMODULE AModule, const char* AName, TFunction& AFunction) {
        AFunction = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(AModule, AName)));
    }
    bool Valid() const noexcept { return InfoSize && Info && Query; }
};

const TVersionCalls& VersionCalls() {
    // Built on the first call and kept until the program ends. The library is never released,
    // since the pointers lead into it.
    static const TVersionCalls calls;
    return calls;
}

} // namespace

std::optional<TVersionResource> TVersionResource::Read(const std::wstring& AFileName) {
    if (!VersionCalls().Valid())
        return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = VersionCalls().InfoSize(AFileName.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    TVersionResource resource;
    resource.FData.resize(size);
    // The size and the data come from two separate calls, so the second can fail although the
    // first succeeded.
    if (!VersionCalls().Info(AFileName.c_str(), 0, size, resource.FData.data()))
        return std::nullopt;
    return resource;
}

// The pointer returned leads into FData and is good only as long as this resource keeps its bytes;
// callers copy what they need for longer.
const void* TVersionResource::Query(const std::wstring& ASubBlock, UINT& ALength) const {
    void* block = nullptr;
    ALength = 0;
    // The call does not write to the block; it only takes a non-const pointer.
    if (!VersionCalls().Query(FData.data(), ASubBlock.c_str(), &block, &ALength))
        return nullptr;
    return block;
}

std::optional<VS_FIXEDFILEINFO> TVersionResource::FixedInfo() const {
    UINT length = 0;
    const void* block = Query(L"\\", length);
    if (!block || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    // Copied out, so that the result outlives the resource and does not depend on how the block is
    // aligned.
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, block, sizeof info);
    // The signature that every valid VS_FIXEDFILEINFO begins with; other data of sufficient length
    // is refused.
    if (info.dwSignature != 0xFEEF04BD)
        return std::nullopt;
    return info;
}
