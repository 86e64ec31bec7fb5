// The floors the program is measured against: a program that only creates a hidden window and
// adds the same tray icon, and (with --list-endpoints) one that then also lists the active
// playback endpoints once, by name, as the program's first refresh does.
//
//   minimal_tray                    adds the icon, removes it and ends (the start-up trace only)
//   minimal_tray --stay [--list-endpoints [--watch]]
//                                   adds the icon and runs its message loop until a quit message;
//                                   --watch also registers one endpoint notification client, the
//                                   floor of the program with either option on
#include "app/ResourceIds.h"
#include "audio/EndpointNotifications.h"
#include "audio/MMDeviceApi.h"
#include "base/StartupTrace.h"

#include <windows.h>
#include <shellapi.h>

#include <propvarutil.h>
#include <wrl/client.h>

#include <cwchar>
#include <memory>

namespace {

using Microsoft::WRL::ComPtr;

bool HasArgument(const wchar_t* ACommandLine, const wchar_t* AArgument) {
    return std::wcsstr(ACommandLine, AArgument) != nullptr;
}

// Every active playback endpoint's friendly name, and the default endpoint, read once.
int ListEndpoints() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(MMDeviceApi::CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                MMDeviceApi::IID_IMMDeviceEnumerator,
                                reinterpret_cast<void**>(enumerator.GetAddressOf()))))
        return 0;
    ComPtr<IMMDeviceCollection> devices;
    UINT count = 0;
    if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, &devices)) ||
        FAILED(devices->GetCount(&count)))
        return 0;
    int named = 0;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> device;
        ComPtr<IPropertyStore> store;
        PROPVARIANT name;
        PropVariantInit(&name);
        if (SUCCEEDED(devices->Item(i, &device)) && SUCCEEDED(device->OpenPropertyStore(STGM_READ, &store)) &&
            SUCCEEDED(store->GetValue(MMDeviceApi::PKEY_Device_FriendlyName, &name)))
            ++named;
        PropVariantClear(&name);
    }
    ComPtr<IMMDevice> defaultDevice;
    enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &defaultDevice);
    return named;
}

} // namespace

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, PWSTR ACommandLine, int) {
    StartupTrace("entry");
    const bool stay = HasArgument(ACommandLine, L"--stay");
    const bool listEndpoints = HasArgument(ACommandLine, L"--list-endpoints");
    // The same apartment as the program's, which its device listing needs.
    const bool comEntered = listEndpoints && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    WNDCLASSEXW windowClass{sizeof windowClass};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = AInstance;
    windowClass.lpszClassName = L"MinimalTray";
    RegisterClassExW(&windowClass);
    const HWND window =
        CreateWindowExW(0, L"MinimalTray", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, AInstance, nullptr);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_ICON | NIF_MESSAGE;
    data.uCallbackMessage = WM_APP;
    data.hIcon =
        static_cast<HICON>(LoadImageW(AInstance, MAKEINTRESOURCEW(IDI_SPEAKER), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    Shell_NotifyIconW(NIM_ADD, &data);
    StartupTrace("icon added");
    if (listEndpoints) {
        ListEndpoints();
        StartupTrace("devices listed");
    }
    std::unique_ptr<TEndpointWatch> watch;
    if (listEndpoints && HasArgument(ACommandLine, L"--watch"))
        watch = std::make_unique<TEndpointWatch>(SystemComCreator(), window);

    MSG message;
    while (stay && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);

    watch.reset();
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(window);
    DestroyIcon(data.hIcon);
    if (comEntered)
        CoUninitialize();
    return 0;
}
