#pragma once

// The model's notifications, sent as Windows sends them: from a thread of the model's own, one
// OnDefaultDeviceChanged per flow and role that changed, devices before defaults. The thread
// watches the model's state in the registry, so a change made by any process of the prefix (the
// control program, the policy object in the program) reaches every registered client.
#include "ModelState.h"

#include <wrl/client.h>

#include <mutex>
#include <thread>
#include <vector>

namespace AudioModel {

class TNotifier {
public:
    static TNotifier& Instance();

    HRESULT Register(IMMNotificationClient* AClient);
    HRESULT Unregister(IMMNotificationClient* AClient);
    bool Busy();

private:
    void Run(HANDLE AStop);
    // What changed from FLast to ANext, told to every client; the lock held throughout, so a
    // client that was unregistered is never called afterwards.
    void Tell(const TState& ANext);

    std::mutex FLock;
    std::vector<Microsoft::WRL::ComPtr<IMMNotificationClient>> FClients;
    std::thread FThread;
    HANDLE FStop = nullptr;
    TState FLast;
};

} // namespace AudioModel
