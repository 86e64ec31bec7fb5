#pragma once

#include "audio/ComCreator.h"
#include "audio/MMDeviceApi.h"
#include "base/StringList.h"

#include <wrl/client.h>

#include <functional>
#include <string>

// Reads the endpoint's friendly name from its property store. False when the store cannot be
// opened or the value cannot be read; a value that holds no text gives an empty name.
bool ReadFriendlyName(IMMDevice* ADevice, std::wstring& AName);

// Builds the device list from the system's active playback endpoints (or recording endpoints,
// for the recording flow) and learns the flow's multimedia default endpoint. The COM references of the latest
// refresh live here between refreshes: the collection and the default endpoint stay held, the enumerator only
// during a refresh.
class TEndpointEnumeration {
public:
    using TDefaultNameSink = std::function<void(const std::wstring& AName)>;

    explicit TEndpointEnumeration(TComCreator ACreator, EDataFlow AFlow = eRender)
        : FCreator(std::move(ACreator)), FFlow(AFlow) {}

    // Clears ADeviceList and fills it with one entry per listed endpoint (friendly name, with a
    // TDeviceHolder attached). Every default name read is handed to ASetDefaultName. Failures leave
    // endpoints out or stop early; nothing is reported.
    void Refresh(TStringList& ADeviceList, const TDefaultNameSink& ASetDefaultName);

    // Result of the latest attempt to create the device enumerator.
    HRESULT HRES = S_OK;
    const Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& DeviceEnumerator() const noexcept {
        return FDeviceEnumerator;
    }
    const Microsoft::WRL::ComPtr<IMMDeviceCollection>& Devices() const noexcept { return FDevices; }
    const Microsoft::WRL::ComPtr<IMMDevice>& DefaultDevice() const noexcept { return FDefaultDevice; }

private:
    void AddEndpoint(UINT AIndex, TStringList& ADeviceList);
    void QueryDefault(const TDefaultNameSink& ASetDefaultName);

    TComCreator FCreator;
    EDataFlow FFlow;
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> FDeviceEnumerator;
    Microsoft::WRL::ComPtr<IMMDeviceCollection> FDevices;
    Microsoft::WRL::ComPtr<IMMDevice> FDefaultDevice;
};
