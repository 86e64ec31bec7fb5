#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>

// IUnknown for a fake COM object of one interface: reference counting, QueryInterface for
// IUnknown and I, and a count of live objects the tests can check for leaks.
template <typename I> class TFakeUnknown : public I {
public:
    explicit TFakeUnknown(int& ALiveObjects) : FLiveObjects(ALiveObjects) { ++FLiveObjects; }
    TFakeUnknown(const TFakeUnknown&) = delete;
    TFakeUnknown& operator=(const TFakeUnknown&) = delete;
    virtual ~TFakeUnknown() { --FLiveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override {
        if (IsEqualIID(AId, IID_IUnknown) || IsEqualIID(AId, __uuidof(I))) {
            *AObject = static_cast<I*>(this);
            this->AddRef();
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

private:
    int& FLiveObjects;
    std::atomic<long> FReferences{1};
};
