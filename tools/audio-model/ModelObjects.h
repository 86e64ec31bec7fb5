#pragma once

// The model's device enumerator and the objects it hands out. The endpoints are Wine's (their
// ids and names, read from Wine's enumerator by the control program); their states and the
// defaults are the model's, kept as Windows keeps them. A device Wine knows in this process
// answers what the model does not keep (other properties, Activate) through Wine's own object.
#include <windows.h>
#include <mmdeviceapi.h>

#include <atomic>

namespace AudioModel {

// Objects alive in this module, for DllCanUnloadNow.
extern std::atomic<long> GObjects;

HRESULT CreateEnumerator(REFIID AId, void** AObject);

} // namespace AudioModel
