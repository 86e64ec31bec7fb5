#include "app/DefaultDevice.h"

#include "audio/DeviceHolder.h"
#include "audio/PolicyConfig.h"
#include "base/Handles.h"

#include <wrl/client.h>

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace {

std::wstring IdOf(IMMDevice* ADevice) {
    LPWSTR raw = nullptr;
    if (!ADevice || FAILED(ADevice->GetId(&raw)) || !raw)
        return L"";
    return TCoTaskMemString(raw).get();
}

} // namespace

TDefaultDevice::TDefaultDevice(TComCreator ACreator)
    : FCreator(std::move(ACreator)), FEndpoints(FCreator), FRecordingEndpoints(FCreator, eCapture) {}

TDefaultDevice::~TDefaultDevice() = default;

void TDefaultDevice::Refresh(const TEndpointEnumeration::TDefaultNameSink& ASetDefaultName) {
    bool read = false;
    std::wstring name;
    FEndpoints.Refresh(FDeviceList, [&](const std::wstring& AName) {
        read = true;
        name = AName;
    });
    AfterListing(FDeviceList, FShownList);
    if (read)
        ASetDefaultName(DisplayName(IdOf(FEndpoints.DefaultDevice().Get()), name));
}

void TDefaultDevice::AfterListing(const TStringList& AList, TStringList& AShown) {
    for (const TDeviceChoices::TMove& move : FChoices.MatchNewIds(AList))
        if (OnSettingsMoved)
            OnSettingsMoved(move);
    AShown = FChoices.Shown(AList);
}

std::wstring TDefaultDevice::DefaultId() const {
    return IdOf(FEndpoints.DefaultDevice().Get());
}

bool TDefaultDevice::Known(const std::wstring& AId) const {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FCreator(MMDeviceApi::CLSID_MMDeviceEnumerator, MMDeviceApi::IID_IMMDeviceEnumerator,
                 reinterpret_cast<void**>(enumerator.GetAddressOf())) != S_OK ||
        !enumerator)
        return true; // not known to be gone
    ComPtr<IMMDevice> device;
    const HRESULT result = enumerator->GetDevice(AId.c_str(), &device);
    // Windows answers "not found" for an id it has never had or has forgotten; Wine an invalid
    // argument.
    return result != HRESULT_FROM_WIN32(ERROR_NOT_FOUND) && result != E_INVALIDARG;
}

TDefaultDevice::TLook TDefaultDevice::Look(bool AWithConsole) {
    TLook look;
    Refresh([&](const std::wstring& AName) { look.Name = AName; });
    look.Id = IdOf(FEndpoints.DefaultDevice().Get());
    if (AWithConsole && FDeviceList.Count()) { // no active endpoint: no default to ask for either
        look.ConsoleId = DefaultIdOf(eConsole);
        if (FRoles.Communications)
            look.CommunicationsId = DefaultIdOf(eCommunications);
    }
    return look;
}

std::wstring TDefaultDevice::RefreshRecording() {
    FRecordingEndpoints.Refresh(FRecordingList, [](const std::wstring&) {});
    AfterListing(FRecordingList, FShownRecordingList);
    return FRecordingList.Count() ? IdOf(FRecordingEndpoints.DefaultDevice().Get()) : L"";
}

std::wstring TDefaultDevice::DefaultIdOf(ERole ARole) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FCreator(MMDeviceApi::CLSID_MMDeviceEnumerator, MMDeviceApi::IID_IMMDeviceEnumerator,
                 reinterpret_cast<void**>(enumerator.GetAddressOf())) != S_OK ||
        !enumerator)
        return L"";
    ComPtr<IMMDevice> device;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, ARole, &device)))
        return L"";
    return IdOf(device.Get());
}

bool TDefaultDevice::Listed(const std::wstring& AId) const {
    for (int i = 0; i < FDeviceList.Count(); ++i) {
        const auto* holder = static_cast<const TDeviceHolder*>(FDeviceList.Objects(i).get());
        if (holder && holder->DeviceId() && TDefaultKeeper::SameId(holder->DeviceId(), AId))
            return true;
    }
    return false;
}

std::wstring TDefaultDevice::NameOf(const std::wstring& AId) const {
    for (int i = 0; i < FDeviceList.Count(); ++i) {
        const auto* holder = static_cast<const TDeviceHolder*>(FDeviceList.Objects(i).get());
        if (holder && holder->DeviceId() && TDefaultKeeper::SameId(holder->DeviceId(), AId))
            return DisplayName(AId, holder->FriendlyName());
    }
    return L"";
}

TDefaultDevice::TSwitchResult TDefaultDevice::Switch(const wchar_t* ADeviceId) {
    return Switch(ADeviceId, FRoles.Roles());
}

TDefaultDevice::TSwitchResult TDefaultDevice::Switch(const wchar_t* ADeviceId,
                                                     const std::vector<ERole>& ARoles) {
    TSwitchResult result;
    // Nested and counted; deliberately not balanced, the apartment lives as long as the thread.
    (void)CoInitialize(nullptr);
    ComPtr<IPolicyConfig> policy;
    result.Created = FCreator(PolicyConfig::CLSID_PolicyConfig, PolicyConfig::IID_IPolicyConfig,
                              reinterpret_cast<void**>(policy.GetAddressOf()));
    // A success without an object is reported as the invalid pointer it is.
    if (result.Created == S_OK && !policy)
        result.Created = E_POINTER;
    if (result.Created != S_OK)
        return result;
    for (ERole role : ARoles) {
        result.Switched = policy->MakeDefaultEndpoint(ADeviceId, role);
        if (result.Switched != S_OK) {
            result.FailedRole = role;
            break;
        }
    }
    const bool communicationsAsked = std::find(ARoles.begin(), ARoles.end(), eCommunications) != ARoles.end() &&
                                     (result.Switched == S_OK || result.FailedRole == eCommunications);
    if (communicationsAsked && ADeviceId && Listed(ADeviceId))
        FCommunicationsRefusedId = result.Switched == S_OK ? L"" : ADeviceId;
    return result;
}

void TDefaultDevice::SetCommunications(bool AOn) {
    FRoles.Communications = AOn;
    if (FWatch && FWatch->Registered())
        FWatch->Client().SetCommunications(AOn);
}

void TDefaultDevice::SetWatching(bool AOn, HWND AWindow) {
    if (AOn && !FWatch) {
        FWatch = std::make_unique<TEndpointWatch>(FCreator, AWindow);
        if (FWatch->Registered())
            FWatch->Client().SetCommunications(FRoles.Communications);
    } else if (!AOn) {
        FWatch.reset();
    }
}

void TDefaultDevice::FindMovedKeptDevice(TDecision& ADecision) {
    // Another USB port or a new driver gives the same device a new id. Its name tells it only
    // when no other active endpoint carries that name too.
    const std::wstring& name = FKeeper.KeptName();
    const TDeviceHolder* found = nullptr;
    for (int i = 0; i < FDeviceList.Count(); ++i) {
        const auto* holder = static_cast<const TDeviceHolder*>(FDeviceList.Objects(i).get());
        if (!holder || !holder->DeviceId() || holder->FriendlyName() != name)
            continue;
        if (found)
            return; // two of that name: which one is the user's cannot be told
        found = holder;
    }
    if (!found)
        return;
    FKeeper.Keep(found->DeviceId(), found->FriendlyName());
    ADecision.KeptDeviceMoved = true;
}

TDefaultDevice::TDecision TDefaultDevice::Settle(bool ADefaultChanged,
                                                 TDefaultKeeper::TClock::time_point ANow) {
    TDecision decision;
    const bool keeping = FKeeper.Keeping() && FKeeper.HasKeptDevice();
    decision.Look = Look(keeping);
    if (!keeping)
        return decision;
    if (!Listed(FKeeper.KeptId()) && !FKeeper.KeptName().empty())
        FindMovedKeptDevice(decision);
    const bool keptActive = Listed(FKeeper.KeptId());
    // The roles a switch sets are kept together: a change of any one is a change away.
    // A role the kept device refused (an empty id counts as kept) is no one's taking.
    static const std::wstring KNotRead;
    const std::wstring& communications = TDefaultKeeper::SameId(FCommunicationsRefusedId, FKeeper.KeptId())
                                             ? KNotRead
                                             : decision.Look.CommunicationsId;
    const std::wstring& away = FRoles.AwayFromKept(decision.Look.Id, decision.Look.ConsoleId, communications,
                                                   FKeeper.KeptId());
    decision.TakenBy = TDefaultKeeper::SameId(away, decision.Look.Id) ? decision.Look.Name : NameOf(away);
    const TDefaultKeeper::TAction action = ADefaultChanged ? FKeeper.DefaultChanged(away, keptActive, ANow)
                                                           : FKeeper.DevicesChanged(away, keptActive);
    switch (action) {
    case TDefaultKeeper::TAction::SwitchBack: decision.Verdict = TVerdict::SwitchBack; break;
    case TDefaultKeeper::TAction::StopKeeping: decision.Verdict = TVerdict::StopKeeping; break;
    case TDefaultKeeper::TAction::None: break;
    }
    return decision;
}
