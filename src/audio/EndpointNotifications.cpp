/*
 * Endpoint callbacks are filtered by flow, role and last known device, then pass through one
 * posting routine to the window. Each message kind has a pending flag, raised here and lowered
 * once the window has taken the message. The watch holds the client and its enumerator, and ties
 * registration to its own lifetime.
 */
#include "audio/EndpointNotifications.h"

#include <new>

void TEndpointNotificationClient::Post(UINT AMessage, std::atomic<bool>& APending) noexcept {
    // Read once, so the null check and the post use the same handle even if Detach runs between
    // them.
    const HWND window = FWindow.load();
    // One message waits at a time: several notifications for one change give one refresh.
    if (window && !APending.exchange(true) && !PostMessageW(window, AMessage, 0, 0))
        APending.store(false);
}

bool TEndpointNotificationClient::NewDefault(ERole ARole, LPCWSTR ADeviceId) {
    const auto role = static_cast<size_t>(ARole);
    const std::wstring id = ADeviceId ? ADeviceId : L"";
    const std::lock_guard lock(FLastLock);
    // A null id is stored as "", so the known flag is what makes a first "no device" notification
    // count as news.
    if (FLastKnown[role] && FLastDefault[role] == id)
        return false;
    FLastKnown[role] = true;
    FLastDefault[role] = id;
    return true;
}

HRESULT STDMETHODCALLTYPE TEndpointNotificationClient::OnDefaultDeviceChanged(EDataFlow AFlow, ERole ARole,
                                                                              LPCWSTR ADeviceId) {
    const bool ours =
        ARole == eConsole || ARole == eMultimedia || (ARole == eCommunications && FCommunications.load());
    // NewDefault records the id, so it comes last: a change filtered out by flow or role leaves
    // the memory untouched.
    if (AFlow == eRender && ours && NewDefault(ARole, ADeviceId))
        Post(KDefaultDeviceChangedMessage, FDefaultPending);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEndpointNotificationClient::OnDeviceAdded(LPCWSTR) {
    Post(KDevicesChangedMessage, FDevicesPending);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEndpointNotificationClient::OnDeviceRemoved(LPCWSTR) {
    Post(KDevicesChangedMessage, FDevicesPending);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEndpointNotificationClient::OnDeviceStateChanged(LPCWSTR, DWORD) {
    Post(KDevicesChangedMessage, FDevicesPending);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEndpointNotificationClient::OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) {
    return S_OK;
}

TEndpointWatch::TEndpointWatch(const TComCreator& ACreator, HWND AWindow) {
    // Attach takes over the reference the object starts with; adding another would leak it.
    FClient.Attach(new (std::nothrow) TEndpointNotificationClient(AWindow));
    if (!FClient)
        return;
    if (ACreator(__uuidof(MMDeviceEnumerator), __uuidof(IMMDeviceEnumerator),
                 reinterpret_cast<void**>(FEnumerator.GetAddressOf())) != S_OK ||
        !FEnumerator)
        return;
    FRegistered = SUCCEEDED(FEnumerator->RegisterEndpointNotificationCallback(FClient.Get()));
}

TEndpointWatch::~TEndpointWatch() {
    // Detaching first leaves callbacks that arrive during unregistration no window to post to.
    if (FClient)
        FClient->Detach();
    if (FRegistered)
        FEnumerator->UnregisterEndpointNotificationCallback(FClient.Get());
}
