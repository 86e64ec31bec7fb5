/*
 * Replaces the policy object that changes the default audio device. The creator made here builds
 * one for its own class id; each MakeDefaultEndpoint call is written into the shared
 * TFakePolicySystem, gets its answer from the results set there, and on S_OK runs the test's hook.
 */
#include "support/FakePolicyConfig.h"

#include "support/FakeUnknown.h"

namespace {

class TFakePolicyConfig final : public TFakeUnknown<IPolicyConfig> {
public:
    explicit TFakePolicyConfig(TFakePolicySystem& ASystem)
        : TFakeUnknown(ASystem.LiveObjects), FSystem(ASystem) {}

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
        ++FSystem.Calls;
        if (ARole == eConsole)
            ++FSystem.Switches;
        // A null id is stored as empty text, since a wstring cannot be assigned from a null
        // pointer.
        FSystem.LastDeviceId = ADeviceId ? ADeviceId : L"";
        FSystem.LastRole = ARole;
        FSystem.Roles.push_back(ARole);
        // SwitchResult wins over the per-role results. With it at S_OK and MultimediaResult at
        // E_FAIL, the console call succeeds and the multimedia call fails.
        const HRESULT result = FSystem.SwitchResult != S_OK ? FSystem.SwitchResult
                               : ARole == eMultimedia       ? FSystem.MultimediaResult
                               : ARole == eCommunications   ? FSystem.CommunicationsResult
                                                            : S_OK;
        if (FSystem.OnSwitch && result == S_OK)
            FSystem.OnSwitch(FSystem.LastDeviceId, ARole);
        return result;
    }

private:
    TFakePolicySystem& FSystem;
};

} // namespace

// APolicy is held by reference, so it must outlive the creator and the objects it makes; AOthers
// is moved in.
TComCreator WithFakePolicy(TFakePolicySystem& APolicy, TComCreator AOthers) {
    return [&APolicy, others = std::move(AOthers)](REFCLSID AClassId, REFIID AInterfaceId,
                                                   void** AObject) -> HRESULT {
        if (!IsEqualCLSID(AClassId, PolicyConfig::CLSID_PolicyConfig))
            return others(AClassId, AInterfaceId, AObject);
        *AObject = nullptr;
        if (!IsEqualIID(AInterfaceId, PolicyConfig::IID_IPolicyConfig))
            return E_NOINTERFACE;
        // Attempts are counted here, including those that then fail or give null.
        ++APolicy.Creations;
        if (FAILED(APolicy.CreateResult))
            return APolicy.CreateResult;
        if (APolicy.CreateGivesNull)
            return S_OK;
        *AObject = static_cast<IPolicyConfig*>(new TFakePolicyConfig(APolicy));
        return S_OK;
    };
}
