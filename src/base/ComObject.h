#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>

// IUnknown for an object that implements one COM interface I: it answers for IUnknown and I,
// starts with one reference (the creator's) and deletes itself when the last one goes.
template <typename I> class TComObject : public I {
public:
    TComObject() = default;
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;
    virtual ~TComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AId, void** AObject) override {
        if (!AObject)
            return E_POINTER;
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
    std::atomic<long> FReferences{1};
};
