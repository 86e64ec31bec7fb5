/*
 * Fills a device list from one flow's active endpoints and passes on the name of the flow's
 * default. Refresh creates the enumerator and takes the collection from it; then, for each index,
 * AddEndpoint lists one device and QueryDefault asks for the default. Both helpers use the COM
 * members Refresh has set, so they work only during its loop. An endpoint that fails is skipped,
 * while a missing enumerator or collection ends the refresh with an empty list.
 */
#include "audio/EndpointEnumeration.h"

#include "audio/DeviceHolder.h"
#include "base/Handles.h"
#include "base/ScopeExit.h"

using Microsoft::WRL::ComPtr;

bool ReadFriendlyName(IMMDevice* ADevice, std::wstring& AName) {
    ComPtr<IPropertyStore> store;
    // A success without an object is a failure too.
    if (FAILED(ADevice->OpenPropertyStore(STGM_READ, &store)) || !store)
        return false;
    TPropVariant value;
    if (FAILED(store->GetValue(MMDeviceApi::PKEY_Device_FriendlyName, value.Put())))
        return false;
    const PROPVARIANT& v = value.Get();
    // A value of another type still succeeds, so its endpoint is listed with an empty name.
    AName = (v.vt == VT_LPWSTR && v.pwszVal) ? std::wstring(v.pwszVal) : std::wstring();
    return true;
}

void TEndpointEnumeration::Refresh(TStringList& ADeviceList, const TDefaultNameSink& ASetDefaultName) {
    ADeviceList.Clear();

    HRES = FCreator(MMDeviceApi::CLSID_MMDeviceEnumerator, MMDeviceApi::IID_IMMDeviceEnumerator,
                    reinterpret_cast<void**>(FDeviceEnumerator.ReleaseAndGetAddressOf()));
    if (FAILED(HRES) || !FDeviceEnumerator) {
        FDeviceEnumerator.Reset();
        return;
    }
    // The enumerator lives only for this refresh, also when a step below throws.
    const TScopeExit releaseEnumerator([this] { FDeviceEnumerator.Reset(); });

    FDevices.Reset();
    if (FAILED(FDeviceEnumerator->EnumAudioEndpoints(FFlow, DEVICE_STATE_ACTIVE, &FDevices)) || !FDevices) {
        FDevices.Reset();
        return;
    }

    UINT count = 0;
    // With a count of zero the loop never runs, so the default is not asked for either.
    if (FAILED(FDevices->GetCount(&count)))
        count = 0;

    for (UINT i = 0; i < count; ++i) {
        AddEndpoint(i, ADeviceList);
        // The default is asked in every pass, whether or not this endpoint was listed.
        QueryDefault(ASetDefaultName);
    }
}

void TEndpointEnumeration::AddEndpoint(UINT AIndex, TStringList& ADeviceList) {
    ComPtr<IMMDevice> device;
    if (FAILED(FDevices->Item(AIndex, &device)) || !device)
        return;
    std::wstring name;
    if (!ReadFriendlyName(device.Get(), name))
        return;
    LPWSTR rawId = nullptr;
    if (FAILED(device->GetId(&rawId)))
        return; // on failure the callee owns (and has freed) whatever it allocated
    // Owned from here on, so each later way out frees the string.
    TCoTaskMemString id(rawId);
    if (!rawId)
        return;
    ADeviceList.Add(name, std::make_shared<TDeviceHolder>(name, std::move(id)));
}

void TEndpointEnumeration::QueryDefault(const TDefaultNameSink& ASetDefaultName) {
    FDefaultDevice.Reset();
    if (FAILED(FDeviceEnumerator->GetDefaultAudioEndpoint(FFlow, eMultimedia, &FDefaultDevice)) ||
        !FDefaultDevice) {
        FDefaultDevice.Reset();
        return;
    }
    std::wstring name;
    if (ReadFriendlyName(FDefaultDevice.Get(), name))
        ASetDefaultName(name);
}
