#pragma once

#include "base/ComObject.h"

// A fake COM object of one interface that counts itself among the live objects, so tests can
// check that every reference was released.
template <typename I> class TFakeUnknown : public TComObject<I> {
public:
    explicit TFakeUnknown(int& ALiveObjects) : FLiveObjects(ALiveObjects) { ++FLiveObjects; }
    ~TFakeUnknown() override { --FLiveObjects; }

private:
    int& FLiveObjects;
};
