/*
 * Loads Wine's device module and calls its exported class-object function directly, so the
 * registry's entry for the class id is not consulted. The factory obtained that way makes the
 * enumerator and is released on return.
 */
#include "WineEnumerator.h"

#include "audio/MMDeviceApi.h"

namespace AudioModel {

HRESULT CreateWineEnumerator(Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& AEnumerator) {
    // Loaded once and kept: the objects it makes live as long as the process may hold them.
    static const HMODULE module = LoadLibraryW(L"mmdevapi.dll");
    if (!module)
        return HRESULT_FROM_WIN32(GetLastError());
    using TGetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject = reinterpret_cast<TGetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!getClassObject)
        return E_NOINTERFACE;
    Microsoft::WRL::ComPtr<IClassFactory> factory;
    HRESULT result = getClassObject(MMDeviceApi::CLSID_MMDeviceEnumerator, IID_IClassFactory,
                                    reinterpret_cast<void**>(factory.GetAddressOf()));
    if (FAILED(result))
        return result;
    // Whatever AEnumerator held before is released first, so a caller may pass a pointer already
    // in use.
    return factory->CreateInstance(nullptr, MMDeviceApi::IID_IMMDeviceEnumerator,
                                   reinterpret_cast<void**>(AEnumerator.ReleaseAndGetAddressOf()));
}

} // namespace AudioModel
