#pragma once

// The system's endpoint notifications turned into window messages. The client's entries run on a
// thread of the system's: they neither block nor call the enumerator, they only post a message,
// and the window's thread does the work.
#include "audio/ComCreator.h"
#include "audio/MMDeviceApi.h"
#include "base/ComObject.h"

#include <wrl/client.h>

#include <atomic>
#include <mutex>
#include <string>

// Posted to the window, each at most once until the window takes it: a change of the console or
// multimedia default playback endpoint (and of the communications one, when asked for), and an
// endpoint added, removed or changing state.
constexpr UINT KDefaultDeviceChangedMessage = WM_APP + 41;
constexpr UINT KDevicesChangedMessage = WM_APP + 42;

class TEndpointNotificationClient final : public TComObject<IMMNotificationClient> {
public:
    // Reports changes of the console and multimedia playback defaults, the roles the program
    // always sets; communications only while the program sets it too (SetCommunications), and
    // capture not at all. A notification that names the device the role already had (the system
    // repeats itself) is no change.
    explicit TEndpointNotificationClient(HWND AWindow) noexcept : FWindow(AWindow) {}

    void SetCommunications(bool AOn) noexcept { FCommunications.store(AOn); }

    // No message after this: a callback still under way, or one that comes late, does nothing.
    void Detach() noexcept { FWindow.store(nullptr); }
    // The window took the message; the next change posts another.
    void DefaultChangedTaken() noexcept { FDefaultPending.store(false); }
    void DevicesChangedTaken() noexcept { FDevicesPending.store(false); }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow AFlow, ERole ARole,
                                                     LPCWSTR ADeviceId) override;
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR ADeviceId) override;
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR ADeviceId) override;
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR ADeviceId, DWORD ANewState) override;
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR ADeviceId, const PROPERTYKEY AKey) override;

private:
    void Post(UINT AMessage, std::atomic<bool>& APending) noexcept;

    // True when ADeviceId is news for the role, which it then remembers.
    bool NewDefault(ERole ARole, LPCWSTR ADeviceId);

    std::atomic<HWND> FWindow;
    std::mutex FLastLock;         // the system may call from more than one thread
    std::wstring FLastDefault[ERole_enum_count]; // by role
    bool FLastKnown[ERole_enum_count] = {};
    std::atomic<bool> FDefaultPending{false}, FDevicesPending{false};
    std::atomic<bool> FCommunications{false};
};

// One client registered with a device enumerator of its own for as long as the object lives;
// unregistered (and the client detached) when it goes, which must be before the thread's COM
// apartment ends.
class TEndpointWatch {
public:
    TEndpointWatch(const TComCreator& ACreator, HWND AWindow);
    TEndpointWatch(const TEndpointWatch&) = delete;
    TEndpointWatch& operator=(const TEndpointWatch&) = delete;
    ~TEndpointWatch();

    // False when the enumerator could not be made or refused the client: no message will come.
    bool Registered() const noexcept { return FRegistered; }
    TEndpointNotificationClient& Client() noexcept { return *FClient.Get(); }

private:
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> FEnumerator;
    Microsoft::WRL::ComPtr<TEndpointNotificationClient> FClient;
    bool FRegistered = false;
};
