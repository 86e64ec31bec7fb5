// A model of Windows' audio layer for the tests, registered in the test prefix under the device
// enumerator's class id (tools/audio-model/audiomodel.exe install). See ModelObjects.h.
#include "ModelNotifier.h"
#include "ModelObjects.h"
#include "StaticClassFactory.h"
#include "audio/MMDeviceApi.h"

namespace {

TStaticClassFactory GFactory(AudioModel::CreateEnumerator, AudioModel::GObjects);

} // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID AClassId, REFIID AId, void** AObject) {
    if (!IsEqualCLSID(AClassId, MMDeviceApi::CLSID_MMDeviceEnumerator))
        return CLASS_E_CLASSNOTAVAILABLE;
    return GFactory.QueryInterface(AId, AObject);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return AudioModel::GObjects == 0 && !AudioModel::TNotifier::Instance().Busy() ? S_OK : S_FALSE;
}
