/*
 * Plays the part of the Windows audio device API in memory. Creator gives out an enumerator, which
 * makes collections and devices, and a device makes the property store that holds its name. They
 * share one TFakeAudioSystem, and devices and stores keep just a flow and an index, so an answer
 * reflects what the test has set by the time of the call. Where a step can be made to fail, the
 * out value is cleared first, then the failure is returned, then S_OK with null if chosen, and
 * last the object.
 */
#include "support/FakeCoreAudio.h"

#include "support/FakeUnknown.h"

#include <wrl/client.h>

#include <algorithm>
#include <cstring>

using Microsoft::WRL::ComPtr;

namespace {

// A fake of one interface that belongs to a pretend audio system.
template <typename I> class TFakeObject : public TFakeUnknown<I> {
public:
    // The base is initialised before FSystem, so LiveObjects is read while ASystem still points to
    // the system; the move comes after.
    explicit TFakeObject(std::shared_ptr<TFakeAudioSystem> ASystem)
        : TFakeUnknown<I>(ASystem->LiveObjects), FSystem(std::move(ASystem)) {}

protected:
    std::shared_ptr<TFakeAudioSystem> FSystem;
};

// The text goes into CoTaskMemAlloc memory because COM callers free such strings with
// CoTaskMemFree or PropVariantClear. The terminator is copied too: a name of three characters
// takes (3 + 1) * 2 = 8 bytes.
wchar_t* CoTaskCopy(const std::wstring& AText) {
    const size_t bytes = (AText.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    std::memcpy(copy, AText.c_str(), bytes);
    return copy;
}

class TFakePropertyStore final : public TFakeObject<IPropertyStore> {
public:
    TFakePropertyStore(std::shared_ptr<TFakeAudioSystem> ASystem, EDataFlow AFlow, size_t AIndex)
        : TFakeObject(std::move(ASystem)), FFlow(AFlow), FIndex(AIndex) {}

    HRESULT STDMETHODCALLTYPE GetCount(DWORD* ACount) override {
        *ACount = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY AKey, PROPVARIANT* AValue) override {
        PropVariantInit(AValue);
        // The endpoint is looked up at every call, so a test may change its results after the
        // store was opened. at() throws if the list no longer reaches the index.
        const TFakeEndpoint& endpoint = FSystem->EndpointsOf(FFlow).at(FIndex);
        if (FAILED(endpoint.NameResult))
            return endpoint.NameResult;
        // An unknown key still succeeds and leaves the value VT_EMPTY, as a real property store
        // answers for a property it does not have.
        if (!IsEqualGUID(AKey.fmtid, MMDeviceApi::PKEY_Device_FriendlyName.fmtid) ||
            AKey.pid != MMDeviceApi::PKEY_Device_FriendlyName.pid)
            return S_OK;
        if (endpoint.NameHasText) {
            AValue->vt = VT_LPWSTR;
            AValue->pwszVal = CoTaskCopy(endpoint.Name);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit() override { return E_NOTIMPL; }

private:
    EDataFlow FFlow;
    size_t FIndex;
};

class TFakeDevice final : public TFakeObject<IMMDevice> {
public:
    TFakeDevice(std::shared_ptr<TFakeAudioSystem> ASystem, EDataFlow AFlow, size_t AIndex)
        : TFakeObject(std::move(ASystem)), FFlow(AFlow), FIndex(AIndex) {}

    HRESULT STDMETHODCALLTYPE Activate(REFIID, DWORD, PROPVARIANT*, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD AMode, IPropertyStore** AStore) override {
        *AStore = nullptr;
        FSystem->LastStoreMode = AMode;
        const TFakeEndpoint& endpoint = FSystem->EndpointsOf(FFlow).at(FIndex);
        if (FAILED(endpoint.StoreResult))
            return endpoint.StoreResult;
        // The flow is not looked at here, so a recording device's store comes back null as well.
        if (FSystem->NullOnSuccess == TFakeAudioSystem::nsStore)
            return S_OK;
        *AStore = new TFakePropertyStore(FSystem, FFlow, FIndex);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* AId) override {
        *AId = nullptr;
        const TFakeEndpoint& endpoint = FSystem->EndpointsOf(FFlow).at(FIndex);
        if (FAILED(endpoint.IdResult))
            return endpoint.IdResult;
        if (FSystem->NullOnSuccess == TFakeAudioSystem::nsId)
            return S_OK;
        *AId = CoTaskCopy(endpoint.Id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* AState) override {
        *AState = DEVICE_STATE_ACTIVE;
        return S_OK;
    }

private:
    EDataFlow FFlow;
    size_t FIndex;
};

class TFakeCollection final : public TFakeObject<IMMDeviceCollection> {
public:
    TFakeCollection(std::shared_ptr<TFakeAudioSystem> ASystem, EDataFlow AFlow)
        : TFakeObject(std::move(ASystem)), FFlow(AFlow) {}

    HRESULT STDMETHODCALLTYPE GetCount(UINT* ACount) override {
        *ACount = 0;
        // CountResult touches playback alone; the count is already 0 when it fails.
        if (FFlow == eRender && FAILED(FSystem->CountResult))
            return FSystem->CountResult;
        *ACount = static_cast<UINT>(FSystem->EndpointsOf(FFlow).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(UINT AIndex, IMMDevice** ADevice) override {
        *ADevice = nullptr;
        const std::vector<TFakeEndpoint>& endpoints = FSystem->EndpointsOf(FFlow);
        if (AIndex >= endpoints.size())
            return E_INVALIDARG;
        if (FAILED(endpoints[AIndex].ItemResult))
            return endpoints[AIndex].ItemResult;
        if (FFlow == eRender && FSystem->NullOnSuccess == TFakeAudioSystem::nsItem)
            return S_OK;
        *ADevice = new TFakeDevice(FSystem, FFlow, AIndex);
        return S_OK;
    }

private:
    EDataFlow FFlow;
};

class TFakeEnumerator final : public TFakeObject<IMMDeviceEnumerator> {
public:
    using TFakeObject::TFakeObject;

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow AFlow, DWORD AMask,
                                                 IMMDeviceCollection** ADevices) override {
        *ADevices = nullptr;
        if (AFlow == eCapture) { // recording endpoints: listed, and never made to fail
            ++FSystem->CaptureEnumerations;
            *ADevices = new TFakeCollection(FSystem, eCapture);
            return S_OK;
        }
        // These two stay as they were when recording endpoints are listed, so a test sees what was
        // last asked for playback.
        FSystem->LastEnumFlow = AFlow;
        FSystem->LastEnumMask = AMask;
        if (FAILED(FSystem->EnumResult))
            return FSystem->EnumResult;
        if (FSystem->NullOnSuccess == TFakeAudioSystem::nsEnum)
            return S_OK;
        *ADevices = new TFakeCollection(FSystem, eRender);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow AFlow, ERole ARole,
                                                      IMMDevice** ADevice) override {
        *ADevice = nullptr;
        if (AFlow == eCapture) {
            // The role indexes a three-element array, so one outside eConsole to eCommunications
            // is turned into -1 before it can read past the end, and ends as E_NOTFOUND.
            const int capture =
                ARole >= eConsole && ARole <= eCommunications ? FSystem->CaptureDefaults[ARole] : -1;
            if (capture < 0 || static_cast<size_t>(capture) >= FSystem->CaptureEndpoints.size())
                return E_NOTFOUND;
            *ADevice = new TFakeDevice(FSystem, eCapture, static_cast<size_t>(capture));
            return S_OK;
        }
        ++FSystem->DefaultQueries;
        FSystem->LastDefaultFlow = AFlow;
        FSystem->LastDefaultRole = ARole;
        // The hook gets the number of this query, 1 for the first, and runs before the index is
        // read. If it sets DefaultIndex to 1 during query 2, query 2 itself already answers with
        // endpoint 1 for the multimedia role.
        if (FSystem->OnDefaultQuery)
            FSystem->OnDefaultQuery(FSystem->DefaultQueries);
        const int index = FSystem->DefaultFor(ARole);
        if (index < 0 || static_cast<size_t>(index) >= FSystem->Endpoints.size())
            return E_NOTFOUND;
        if (FSystem->NullOnSuccess == TFakeAudioSystem::nsDefault)
            return S_OK;
        *ADevice = new TFakeDevice(FSystem, eRender, static_cast<size_t>(index));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* AClient) override {
        if (!AClient)
            return E_POINTER;
        ++FSystem->Registrations;
        // ComPtr takes a reference of its own, so the client lives at least until it is
        // unregistered or the system goes. A client registered twice has two entries, and one
        // unregistration removes one of them.
        FSystem->Clients.emplace_back(AClient);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterEndpointNotificationCallback(IMMNotificationClient* AClient) override {
        // Counted even when no such client is found.
        ++FSystem->Unregistrations;
        // The system lets a client go; a test that still holds one may call it late.
        const auto registered = std::find_if(FSystem->Clients.begin(), FSystem->Clients.end(),
                                             [&](const auto& AEach) { return AEach.Get() == AClient; });
        if (registered == FSystem->Clients.end())
            return E_INVALIDARG;
        FSystem->Clients.erase(registered);
        return S_OK;
    }
};

} // namespace

// Only -2 means following multimedia; -1 stands for no default of the role's own. With
// DefaultIndex 1, ConsoleIndex -2 and CommunicationsIndex -1, console gets 1 and communications
// -1.
int TFakeAudioSystem::DefaultFor(ERole ARole) const {
    const int own = ARole == eConsole          ? ConsoleIndex
                    : ARole == eCommunications ? CommunicationsIndex
                                               : DefaultIndex;
    return own == KSameAsMultimedia ? DefaultIndex : own;
}

void TFakeAudioSystem::SetDefault(ERole ARole, int AIndex) {
    // A role that followed multimedia keeps its default when multimedia alone moves.
    if (ARole == eMultimedia) {
        // This must come before the write below, while DefaultIndex is still the old one. With
        // multimedia at 0 and both others following, SetDefault(eMultimedia, 2) leaves console and
        // communications at 0.
        if (ConsoleIndex == KSameAsMultimedia)
            ConsoleIndex = DefaultIndex;
        if (CommunicationsIndex == KSameAsMultimedia)
            CommunicationsIndex = DefaultIndex;
    }
    (ARole == eConsole          ? ConsoleIndex
     : ARole == eCommunications ? CommunicationsIndex
                                : DefaultIndex) = AIndex;
}

TComCreator TFakeAudioSystem::Creator() {
    // The creator must not keep the system alive through itself; tests own the system.
    return [this](REFCLSID AClassId, REFIID AInterfaceId, void** AObject) -> HRESULT {
        *AObject = nullptr;
        if (!IsEqualCLSID(AClassId, MMDeviceApi::CLSID_MMDeviceEnumerator))
            return REGDB_E_CLASSNOTREG;
        if (!IsEqualIID(AInterfaceId, MMDeviceApi::IID_IMMDeviceEnumerator))
            return E_NOINTERFACE;
        // A refused creation is not counted, but one that answers S_OK with null is.
        if (FAILED(CreateResult))
            return CreateResult;
        ++EnumeratorsCreated;
        if (NullOnSuccess == nsCreate)
            return S_OK;
        // A non-owning shared_ptr: the test's system outlives every object made from it.
        std::shared_ptr<TFakeAudioSystem> self(std::shared_ptr<TFakeAudioSystem>{}, this);
        *AObject = new TFakeEnumerator(self);
        return S_OK;
    };
}
