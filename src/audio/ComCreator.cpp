/*
 * Supplies a creator that captures nothing and returns CoCreateInstance's result unchanged.
 */
#include "audio/ComCreator.h"

#include "audio/MMDeviceApi.h"

TComCreator SystemComCreator() {
    return [](REFCLSID AClassId, REFIID AInterfaceId, void** AObject) {
        return CoCreateInstance(AClassId, nullptr, CLSCTX_ALL, AInterfaceId, AObject);
    };
}
