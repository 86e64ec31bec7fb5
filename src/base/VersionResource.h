#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A file's version resource, read whole. version.dll is looked up when first needed: a static
// import would load it before the tray icon is shown.
class TVersionResource {
public:
    // Empty when the file has no version resource or cannot be read (or version.dll is missing).
    static std::optional<TVersionResource> Read(const std::wstring& AFileName);

    // The block at ASubBlock ("\\", "\\VarFileInfo\\Translation", ...) and its length as the
    // system reports it; nullptr when there is none.
    const void* Query(const std::wstring& ASubBlock, UINT& ALength) const;
    // The fixed part, when the resource has a whole one.
    std::optional<VS_FIXEDFILEINFO> FixedInfo() const;

private:
    std::vector<BYTE> FData;
};
