#pragma once

// The class factory of an in-process COM server among the test aids: a static object that lives
// as long as its module, makes its class's objects through ACreate, and counts the server's locks
// in ALocks (which the module's DllCanUnloadNow reads).
#include <windows.h>
#include <unknwn.h>

#include <atomic>

class TStaticClassFactory final : public IClassFactory {
public:
    using TCreate = HRESULT (*)(REFIID AId, void** AObject);
    TStaticClassFactory(TCreate ACreate, std::atomic<long>& ALocks) noexcept
        : FCreate(ACreate), FLocks(ALocks) {}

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
        return AOuter ? CLASS_E_NOAGGREGATION : FCreate(AId, AObject);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL ALock) override {
        ALock ? ++FLocks : --FLocks;
        return S_OK;
    }

private:
    TCreate FCreate;
    std::atomic<long>& FLocks;
};
