/*
 * Turns registry writes into client callbacks by comparing snapshots: FLast holds the state the
 * clients were last told, and each wake of the watching thread loads a new one, tells the
 * difference and puts it in FLast. The thread lives only while clients are registered: the first
 * Register starts it and the last Unregister ends it. FLock guards the client list, FLast and the
 * thread's handles.
 */
#include "ModelNotifier.h"

#include "audio/MMDeviceApi.h"

#include <algorithm>

namespace AudioModel {

TNotifier& TNotifier::Instance() {
    static TNotifier notifier;
    return notifier;
}

bool TNotifier::Busy() {
    const std::lock_guard lock(FLock);
    return !FClients.empty();
}

// A client registered twice is held twice and hears each change twice; Unregister takes out one
// entry at a time.
HRESULT TNotifier::Register(IMMNotificationClient* AClient) {
    if (!AClient)
        return E_POINTER;
    const std::lock_guard lock(FLock);
    FClients.emplace_back(AClient);
    if (FClients.size() == 1) {
        // The baseline is set before the thread starts, so a first client is not told of endpoints
        // and defaults that already exist.
        FLast = Load();
        FStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The handle is captured by value because Unregister sets FStop to null while the thread
        // may still be waiting on it.
        FThread = std::thread([this, stop = FStop] { Run(stop); });
    }
    return S_OK;
}

HRESULT TNotifier::Unregister(IMMNotificationClient* AClient) {
    if (!AClient)
        return E_POINTER;
    // The thread and its event are moved out under the lock but joined and closed after it: Run
    // takes FLock to tell a change, so joining inside the lock could wait forever. The event is
    // closed last, since the thread waits on it until it ends.
    std::thread ending;
    HANDLE stop = nullptr;
    {
        const std::lock_guard lock(FLock);
        const auto found = std::find_if(FClients.begin(), FClients.end(),
                                        [&](const auto& AEach) { return AEach.Get() == AClient; });
        if (found == FClients.end())
            return E_INVALIDARG;
        FClients.erase(found);
        if (FClients.empty()) {
            ending = std::move(FThread);
            stop = FStop;
            FStop = nullptr;
            SetEvent(stop);
        }
    }
    if (ending.joinable())
        ending.join();
    if (stop)
        CloseHandle(stop);
    return S_OK;
}

void TNotifier::Run(HANDLE AStop) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KRootKey, 0, nullptr, 0, KEY_NOTIFY | KEY_READ, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (;;) {
        // One call reports one change, so it is made anew each round, and before Load: a write
        // that comes during the load then signals the next round.
        RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME, changed,
                                TRUE);
        const HANDLE events[] = {AStop, changed};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            break;
        // A writer writes several values, then the generation: tell the state it ends with.
        TState next = Load();
        {
            const std::lock_guard lock(FLock);
            // Wakes for values written ahead of the generation end here. Changes merged between
            // two loads are told as their net result: a default that went from A to B and back is
            // not told as changed.
            if (next.Generation != FLast.Generation) {
                Tell(next);
                FLast = std::move(next);
            }
        }
    }
    CloseHandle(changed);
    RegCloseKey(key);
}

void TNotifier::Tell(const TState& ANext) {
    auto each = [&](auto ACall) {
        for (const auto& client : FClients)
            ACall(client.Get());
    };
    for (const TEndpoint& endpoint : ANext.Endpoints)
        if (!FLast.Find(endpoint.Id))
            each([&](IMMNotificationClient* AClient) { AClient->OnDeviceAdded(endpoint.Id.c_str()); });
    for (const TEndpoint& endpoint : FLast.Endpoints)
        if (!ANext.Find(endpoint.Id))
            each([&](IMMNotificationClient* AClient) { AClient->OnDeviceRemoved(endpoint.Id.c_str()); });
    for (const TEndpoint& endpoint : ANext.Endpoints)
        if (const TEndpoint* before = FLast.Find(endpoint.Id); before && before->State != endpoint.State)
            each([&](IMMNotificationClient* AClient) {
                AClient->OnDeviceStateChanged(endpoint.Id.c_str(), endpoint.State);
            });
    for (int flow = 0; flow < KFlows; ++flow)
        for (int role = 0; role < KRoles; ++role) {
            const std::wstring& id = ANext.Defaults[flow][role];
            if (id == FLast.Defaults[flow][role])
                continue;
            each([&](IMMNotificationClient* AClient) {
                AClient->OnDefaultDeviceChanged(static_cast<EDataFlow>(flow), static_cast<ERole>(role),
                                                id.empty() ? nullptr : id.c_str());
            });
        }
    // Windows now and then tells a default again that did not change.
    const DWORD repeats =
        ANext.Repeats > FLast.Repeats ? std::min<DWORD>(ANext.Repeats - FLast.Repeats, 10) : 0;
    // Repeats going from 3 to 5 gives two rounds over the render roles, from 3 to 50 gives ten,
    // and a counter that went down gives none.
    for (DWORD repeat = 0; repeat < repeats; ++repeat)
        for (int role = 0; role < KRoles; ++role) {
            const std::wstring& id = ANext.Defaults[eRender][role];
            each([&](IMMNotificationClient* AClient) {
                AClient->OnDefaultDeviceChanged(eRender, static_cast<ERole>(role),
                                                id.empty() ? nullptr : id.c_str());
            });
        }
    // And a property of the device changes some twenty times for one change.
    if (ANext.PropertyBursts != FLast.PropertyBursts) {
        // Bursts merged into one load are told once, with the size stored last.
        const std::wstring& id = ANext.Defaults[eRender][eMultimedia];
        for (DWORD i = 0; i < ANext.PropertyBurstSize; ++i)
            each([&](IMMNotificationClient* AClient) {
                AClient->OnPropertyValueChanged(id.c_str(), MMDeviceApi::PKEY_Device_FriendlyName);
            });
    }
}

} // namespace AudioModel
