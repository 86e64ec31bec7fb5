#pragma once

// Wine's own device enumerator, made straight from its module: the model is registered under the
// enumerator's class id, so COM would hand out the model itself.
#include <windows.h>
#include <mmdeviceapi.h>

#include <wrl/client.h>

namespace AudioModel {

HRESULT CreateWineEnumerator(Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& AEnumerator);

} // namespace AudioModel
