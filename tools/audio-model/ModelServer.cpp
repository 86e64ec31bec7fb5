// A model of Windows' audio layer for the tests, registered in the test prefix under the device
// enumerator's class id (tools/audio-model/audiomodel.exe install). See ModelObjects.h.
#include "ModelNotifier.h"
#include "ModelObjects.h"
#include "audio/MMDeviceApi.h"

namespace {

class TClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override {
        if (!AObject)
            return E_POINTER;
        if (IsEqualIID(AId, IID_IUnknown) || IsEqualIID(AId, IID_IClassFactory)) {
            *AObject = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *AObject = nullptr;
        return E_NOINTERFACE;
    }
    // A static object: counting does not decide its life.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* AOuter, REFIID AId, void** AObject) override {
        if (!AObject)
            return E_POINTER;
        *AObject = nullptr;
        if (AOuter)
            return CLASS_E_NOAGGREGATION;
        return AudioModel::CreateEnumerator(AId, AObject);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL ALock) override {
        ALock ? ++AudioModel::GObjects : --AudioModel::GObjects;
        return S_OK;
    }
};

TClassFactory GFactory;

} // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID AClassId, REFIID AId, void** AObject) {
    if (!IsEqualCLSID(AClassId, MMDeviceApi::CLSID_MMDeviceEnumerator))
        return CLASS_E_CLASSNOTAVAILABLE;
    return GFactory.QueryInterface(AId, AObject);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return AudioModel::GObjects == 0 && !AudioModel::TNotifier::Instance().Busy() ? S_OK : S_FALSE;
}
