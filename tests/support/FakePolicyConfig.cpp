#include "support/FakePolicyConfig.h"

#include <atomic>

namespace {

class TFakePolicyConfig final : public IPolicyConfig {
public:
    explicit TFakePolicyConfig(TFakePolicySystem& ASystem) : FSystem(ASystem) { ++FSystem.LiveObjects; }
    TFakePolicyConfig(const TFakePolicyConfig&) = delete;
    TFakePolicyConfig& operator=(const TFakePolicyConfig&) = delete;
    virtual ~TFakePolicyConfig() { --FSystem.LiveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override {
        if (IsEqualIID(AId, IID_IUnknown) || IsEqualIID(AId, PolicyConfig::IID_IPolicyConfig)) {
            *AObject = static_cast<IPolicyConfig*>(this);
            AddRef();
            return S_OK;
        }
        *AObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++FReferences); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = --FReferences;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE Unused04() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused05() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused06() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused07() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused08() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused09() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MakeDefaultEndpoint(LPCWSTR ADeviceId, ERole ARole) override {
        ++FSystem.Switches;
        FSystem.LastDeviceId = ADeviceId ? ADeviceId : L"";
        FSystem.LastRole = ARole;
        if (FSystem.OnSwitch)
            FSystem.OnSwitch(FSystem.LastDeviceId);
        return FSystem.SwitchResult;
    }

private:
    TFakePolicySystem& FSystem;
    std::atomic<long> FReferences{1};
};

} // namespace

TComCreator WithFakePolicy(TFakePolicySystem& APolicy, TComCreator AOthers) {
    return [&APolicy, others = std::move(AOthers)](REFCLSID AClassId, REFIID AInterfaceId, void** AObject) -> HRESULT {
        if (!IsEqualCLSID(AClassId, PolicyConfig::CLSID_PolicyConfig))
            return others(AClassId, AInterfaceId, AObject);
        *AObject = nullptr;
        if (!IsEqualIID(AInterfaceId, PolicyConfig::IID_IPolicyConfig))
            return E_NOINTERFACE;
        ++APolicy.Creations;
        if (FAILED(APolicy.CreateResult))
            return APolicy.CreateResult;
        *AObject = static_cast<IPolicyConfig*>(new TFakePolicyConfig(APolicy));
        return S_OK;
    };
}
