/*
 * Answers the device enumerator's COM interfaces from the model's state, with Wine's objects
 * behind them for what the model does not hold. CreateEnumerator makes a TEnumerator, which hands
 * out collections and devices, and a device hands out its property store. These objects carry
 * endpoint ids rather than states: devices, stores and the enumerator load the state again when
 * asked, so a change shows in objects a program already holds. Wine's counterpart may be null in
 * each of them, and activation then fails while id, state and name still work.
 */
#include "ModelObjects.h"

#include "ModelNotifier.h"
#include "ModelState.h"
#include "WineEnumerator.h"
#include "audio/MMDeviceApi.h"
#include "base/ComObject.h"

#include <propvarutil.h>
#include <wrl/client.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace AudioModel {

std::atomic<long> GObjects{0};

namespace {

// Windows' answer for an endpoint that went away.
constexpr HRESULT KDeviceInvalidated = static_cast<HRESULT>(0x88890004);

// Counts each living model object in GObjects through its constructor and destructor, so a class
// derived from it needs no counting of its own.
template <typename I> class TModelObject : public TComObject<I> {
public:
    TModelObject() { ++GObjects; }
    ~TModelObject() override { --GObjects; }
};

// COM callers free returned strings with CoTaskMemFree, so the copy must come from CoTaskMemAlloc.
// The size includes the terminating null; a failed allocation gives null, which callers turn into
// E_OUTOFMEMORY.
wchar_t* CoTaskCopy(const std::wstring& AText) {
    const size_t bytes = (AText.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (copy)
        std::memcpy(copy, AText.c_str(), bytes);
    return copy;
}

class TPropertyStore final : public TModelObject<IPropertyStore> {
public:
    TPropertyStore(std::wstring AId, ComPtr<IPropertyStore> AWine)
        : FId(std::move(AId)), FWine(std::move(AWine)) {}

    HRESULT STDMETHODCALLTYPE GetCount(DWORD* ACount) override {
        if (!ACount)
            return E_POINTER;
        *ACount = 0;
        return FWine ? FWine->GetCount(ACount) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(DWORD AIndex, PROPERTYKEY* AKey) override {
        return FWine ? FWine->GetAt(AIndex, AKey) : E_INVALIDARG;
    }
    // The friendly name comes from the model, so it is there even for a device Wine does not list
    // in this process. Other keys go to Wine's store; without one the value stays VT_EMPTY with
    // S_OK, the way a property store reports a property that is not set.
    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY AKey, PROPVARIANT* AValue) override {
        if (!AValue)
            return E_POINTER;
        PropVariantInit(AValue);
        // Properties of one set share the fmtid, so the pid must match too.
        if (IsEqualGUID(AKey.fmtid, MMDeviceApi::PKEY_Device_FriendlyName.fmtid) &&
            AKey.pid == MMDeviceApi::PKEY_Device_FriendlyName.pid) {
            const TState state = Load();
            const TEndpoint* endpoint = state.Find(FId);
            if (!endpoint)
                return KDeviceInvalidated;
            AValue->vt = VT_LPWSTR;
            AValue->pwszVal = CoTaskCopy(endpoint->Name);
            return AValue->pwszVal ? S_OK : E_OUTOFMEMORY;
        }
        return FWine ? FWine->GetValue(AKey, AValue) : S_OK;
    }
    // Writing is refused whatever access mode the store was opened with.
    HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Commit() override { return STG_E_ACCESSDENIED; }

private:
    std::wstring FId;
    ComPtr<IPropertyStore> FWine;
};

class TDevice final : public TModelObject<IMMDevice> {
public:
    TDevice(std::wstring AId, ComPtr<IMMDevice> AWine) : FId(std::move(AId)), FWine(std::move(AWine)) {}

    HRESULT STDMETHODCALLTYPE Activate(REFIID AId, DWORD AContext, PROPVARIANT* AParams,
                                       void** AObject) override {
        if (!AObject)
            return E_POINTER;
        *AObject = nullptr;
        // Both are needed: the model must call the endpoint active, and Wine must have known the
        // device when this object was made, since the real audio client comes from Wine.
        if (!Load().Active(FId) || !FWine)
            return KDeviceInvalidated;
        return FWine->Activate(AId, AContext, AParams, AObject);
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD AMode, IPropertyStore** AStore) override {
        if (!AStore)
            return E_POINTER;
        *AStore = nullptr;
        ComPtr<IPropertyStore> wine;
        // The result is not looked at: a failure leaves the pointer null, and the store then
        // answers the name alone.
        if (FWine)
            FWine->OpenPropertyStore(AMode, &wine);
        *AStore = new (std::nothrow) TPropertyStore(FId, std::move(wine));
        return *AStore ? S_OK : E_OUTOFMEMORY;
    }
    // Answered from the stored id without loading the state, so it works even after the endpoint
    // has left the model.
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* AId) override {
        if (!AId)
            return E_POINTER;
        *AId = CoTaskCopy(FId);
        return *AId ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* AState) override {
        if (!AState)
            return E_POINTER;
        // An endpoint the model no longer has is reported as not present with S_OK, whereas
        // reading its name gives KDeviceInvalidated.
        const TState state = Load();
        const TEndpoint* endpoint = state.Find(FId);
        *AState = endpoint ? endpoint->State : DEVICE_STATE_NOTPRESENT;
        return S_OK;
    }

private:
    std::wstring FId;
    ComPtr<IMMDevice> FWine;
};

// A failed lookup in Wine is no error here; the device is made with a null counterpart. ADevice
// must not be null, which the callers check first.
HRESULT MakeDevice(IMMDeviceEnumerator* AWine, const std::wstring& AId, IMMDevice** ADevice) {
    ComPtr<IMMDevice> wine;
    if (AWine)
        AWine->GetDevice(AId.c_str(), &wine); // Wine lists a device only in processes started after it came
    *ADevice = new (std::nothrow) TDevice(AId, std::move(wine));
    return *ADevice ? S_OK : E_OUTOFMEMORY;
}

// A snapshot of ids taken by EnumAudioEndpoints: count and order stay fixed while the state
// changes, so an item may have left the asked-for state by the time it is fetched.
class TCollection final : public TModelObject<IMMDeviceCollection> {
public:
    TCollection(std::vector<std::wstring> AIds, ComPtr<IMMDeviceEnumerator> AWine)
        : FIds(std::move(AIds)), FWine(std::move(AWine)) {}

    HRESULT STDMETHODCALLTYPE GetCount(UINT* ACount) override {
        if (!ACount)
            return E_POINTER;
        *ACount = static_cast<UINT>(FIds.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(UINT AIndex, IMMDevice** ADevice) override {
        if (!ADevice)
            return E_POINTER;
        *ADevice = nullptr;
        if (AIndex >= FIds.size())
            return E_INVALIDARG;
        return MakeDevice(FWine.Get(), FIds[AIndex], ADevice);
    }

private:
    std::vector<std::wstring> FIds;
    ComPtr<IMMDeviceEnumerator> FWine;
};

class TEnumerator final : public TModelObject<IMMDeviceEnumerator> {
public:
    // A constructor cannot return a failure, so the result is dropped and MakeDevice tests the
    // pointer instead.
    TEnumerator() { CreateWineEnumerator(FWine); }

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow AFlow, DWORD AMask,
                                                 IMMDeviceCollection** ADevices) override {
        if (!ADevices)
            return E_POINTER;
        *ADevices = nullptr;
        // An empty mask or a bit outside the four states is refused. The states are single bits: a
        // mask of 0x9 takes active (1) and unplugged (8) endpoints and leaves out disabled ones
        // (2).
        if (AFlow < eRender || AFlow > eAll || AMask == 0 || (AMask & ~DEVICE_STATEMASK_ALL))
            return E_INVALIDARG;
        std::vector<std::wstring> ids;
        for (const TEndpoint& endpoint : Load().Endpoints)
            if ((AFlow == eAll || endpoint.Flow == AFlow) && (endpoint.State & AMask))
                ids.push_back(endpoint.Id);
        *ADevices = new (std::nothrow) TCollection(std::move(ids), FWine);
        return *ADevices ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow AFlow, ERole ARole,
                                                      IMMDevice** ADevice) override {
        if (!ADevice)
            return E_POINTER;
        *ADevice = nullptr;
        // eAll is refused here, unlike in EnumAudioEndpoints, because a default belongs to one
        // flow. The check also keeps both values within the bounds of Defaults, which they index
        // below.
        if (AFlow < eRender || AFlow > eCapture || ARole < eConsole || ARole > eCommunications)
            return E_INVALIDARG;
        const TState state = Load();
        const std::wstring& id = state.Defaults[AFlow][ARole];
        // A stored default that is not active counts as no default.
        if (id.empty() || !state.Active(id))
            return E_NOTFOUND;
        return MakeDevice(FWine.Get(), id, ADevice);
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR AId, IMMDevice** ADevice) override {
        if (!AId || !ADevice)
            return E_POINTER;
        *ADevice = nullptr;
        const TState state = Load();
        // Finds an endpoint in any state, not just active ones. The device gets the id as the
        // model spells it, not as the caller did.
        const TEndpoint* endpoint = state.Find(AId);
        if (!endpoint)
            return E_NOTFOUND;
        return MakeDevice(FWine.Get(), endpoint->Id, ADevice);
    }
    // Clients belong to the one notifier of the process, not to this enumerator: they stay
    // registered when it is released, and another enumerator can unregister them.
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* AClient) override {
        return TNotifier::Instance().Register(AClient);
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterEndpointNotificationCallback(IMMNotificationClient* AClient) override {
        return TNotifier::Instance().Unregister(AClient);
    }

private:
    ComPtr<IMMDeviceEnumerator> FWine;
};

} // namespace

// QueryInterface adds the caller's reference and Release drops the one from creation. If the
// interface is not supported, that Release destroys the enumerator and the error is returned.
HRESULT CreateEnumerator(REFIID AId, void** AObject) {
    auto* enumerator = new (std::nothrow) TEnumerator();
    if (!enumerator)
        return E_OUTOFMEMORY;
    const HRESULT result = enumerator->QueryInterface(AId, AObject);
    enumerator->Release();
    return result;
}

} // namespace AudioModel
