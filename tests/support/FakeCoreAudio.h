#pragma once

// Fake Core Audio objects handed out through the program's replaceable COM creator, for the
// paths that the real device layer cannot be made to take: a call failing at one exact step,
// the default changing halfway through a refresh.
#include "audio/ComCreator.h"
#include "audio/MMDeviceApi.h"

#include <wrl/client.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct TFakeEndpoint {
    std::wstring Name;
    std::wstring Id;
    HRESULT ItemResult = S_OK;  // IMMDeviceCollection::Item for this endpoint
    HRESULT StoreResult = S_OK; // IMMDevice::OpenPropertyStore
    HRESULT NameResult = S_OK;  // IPropertyStore::GetValue
    HRESULT IdResult = S_OK;    // IMMDevice::GetId
    bool NameHasText = true;    // false: the name value arrives as VT_EMPTY
};

// The state of a pretend audio system, shared by every fake object made from it.
struct TFakeAudioSystem {
    std::vector<TFakeEndpoint> Endpoints;
    // Recording endpoints, with a default per role (-1: none); the failures below are playback's.
    std::vector<TFakeEndpoint> CaptureEndpoints;
    int CaptureDefaults[ERole_enum_count] = {-1, -1, -1};
    void SetCaptureDefault(int AIndex) {
        std::fill(std::begin(CaptureDefaults), std::end(CaptureDefaults), AIndex);
    }
    std::vector<TFakeEndpoint>& EndpointsOf(EDataFlow AFlow) {
        return AFlow == eCapture ? CaptureEndpoints : Endpoints;
    }
    // One default per role, as Windows keeps them: DefaultIndex is the multimedia role's, which
    // the program reads; console and communications follow it unless given their own.
    // -1: GetDefaultAudioEndpoint fails (no default).
    static constexpr int KSameAsMultimedia = -2;
    int DefaultIndex = -1;
    int ConsoleIndex = KSameAsMultimedia, CommunicationsIndex = KSameAsMultimedia;
    int DefaultFor(ERole ARole) const;
    // As the policy object sets one role.
    void SetDefault(ERole ARole, int AIndex);

    // Steps that answer S_OK but hand out no object (a broken driver or COM server).
    enum TNullStep { nsNone, nsCreate, nsEnum, nsItem, nsStore, nsId, nsDefault };
    TNullStep NullOnSuccess = nsNone;

    HRESULT CreateResult = S_OK; // creating the enumerator
    HRESULT EnumResult = S_OK;   // EnumAudioEndpoints
    HRESULT CountResult = S_OK;  // IMMDeviceCollection::GetCount

    // Counters the tests read.
    int EnumeratorsCreated = 0;
    int DefaultQueries = 0;
    int LastDefaultFlow = -1, LastDefaultRole = -1;
    int LastEnumFlow = -1; // of playback's enumerations; recording's are counted apart
    int CaptureEnumerations = 0;
    DWORD LastEnumMask = 0, LastStoreMode = 0xFFFFFFFF;
    int LiveObjects = 0; // fake COM objects not yet released
    // Notification clients: registered now (held as the system holds them), and every
    // registration and unregistration so far.
    std::vector<Microsoft::WRL::ComPtr<IMMNotificationClient>> Clients;
    int Registrations = 0, Unregistrations = 0;

    // Runs at every default query, before it answers (to change the default mid-refresh).
    std::function<void(int AQueryNumber)> OnDefaultQuery;

    // What the program's creator hands out: the fake enumerator for its class, failure otherwise.
    TComCreator Creator();
};
