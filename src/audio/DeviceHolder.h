#pragma once

#include "base/Handles.h"
#include "base/Object.h"

#include <string>

// One playback endpoint of the device list: its friendly name and its identifier exactly as the
// system handed it out. The holder owns the identifier string for its whole life.
class TDeviceHolder : public TObject {
public:
    TDeviceHolder(std::wstring AFriendlyName, TCoTaskMemString ADeviceId) noexcept
        : FFriendlyName(std::move(AFriendlyName)), FDeviceId(std::move(ADeviceId)) {}

    const std::wstring& FriendlyName() const noexcept { return FFriendlyName; }
    const wchar_t* DeviceId() const noexcept { return FDeviceId.get(); }

private:
    std::wstring FFriendlyName;
    TCoTaskMemString FDeviceId;
};
