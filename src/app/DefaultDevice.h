#pragma once

// The system's default playback device as the program sees it, without a window: the list of
// active endpoints, the switch, the watch on the system's notifications and the device kept under
// "Disallow changes by others". The main window asks it and shows what it says.
//
// Windows keeps one default per role. The program reads the multimedia default, and a switch sets
// console, then multimedia, as the Sound panel's "Set Default" does; communications stays as the
// user set it unless "Also set the communications device" asks for it too (SwitchRoles.h).
#include "app/DefaultKeeper.h"
#include "app/DeviceChoices.h"
#include "app/SwitchRoles.h"
#include "audio/ComCreator.h"
#include "audio/EndpointEnumeration.h"
#include "audio/EndpointNotifications.h"
#include "base/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDefaultDevice {
public:
    explicit TDefaultDevice(TComCreator ACreator);
    TDefaultDevice(const TDefaultDevice&) = delete;
    TDefaultDevice& operator=(const TDefaultDevice&) = delete;
    ~TDefaultDevice();

    // ---- the list ------------------------------------------------------------------------
    // Every active playback endpoint, under the system's names.
    const TStringList& DeviceList() const noexcept { return FDeviceList; }
    // Those the user did not hide, under the names they go by (the same holders), rebuilt with
    // the list: what the menu, the window and the hotkey offer.
    const TStringList& ShownList() const noexcept { return FShownList; }
    const TEndpointEnumeration& Endpoints() const noexcept { return FEndpoints; }
    // Rebuilds the list; the name the multimedia default goes by is handed to ASetDefaultName.
    void Refresh(const TEndpointEnumeration::TDefaultNameSink& ASetDefaultName);

    // What one fresh look finds: the list rebuilt, the multimedia default's name and id, and, when
    // asked for, the ids of the other roles a switch sets (empty where there is none, or where
    // the role is not set).
    struct TLook {
        std::wstring Name, Id, ConsoleId, CommunicationsId;
    };
    TLook Look(bool AWithConsole = false);
    // The id of the multimedia default found by the latest refresh, or an empty text.
    std::wstring DefaultId() const;
    // The endpoint of the list with this id.
    bool Listed(const std::wstring& AId) const;
    // The name the listed endpoint with this id goes by, or an empty text.
    std::wstring NameOf(const std::wstring& AId) const;

    // ---- hidden and renamed devices --------------------------------------------------------
    // What the user chose in the Devices window; the lists follow at their next refresh.
    const TDeviceChoices& Choices() const noexcept { return FChoices; }
    TDeviceChoices& Choices() noexcept { return FChoices; }
    // The name a device goes by: the user's own, else ASystemName.
    std::wstring DisplayName(const std::wstring& AId, const std::wstring& ASystemName) const {
        return FChoices.NameOf(AId, ASystemName);
    }
    // A device back under a new id took over its settings at a refresh: for the store.
    std::function<void(const TDeviceChoices::TMove&)> OnSettingsMoved;
    // Whether the system still knows an endpoint that is not active (unplugged, disabled): a
    // device it no longer knows at all has no settings worth showing.
    bool Known(const std::wstring& AId) const;

    // ---- the recording devices ------------------------------------------------------------
    // The active recording endpoints, rebuilt by RefreshRecording, which answers the id of the
    // recording flow's multimedia default (empty when there is none). A recording endpoint is
    // switched with Switch, as a playback one is: the system knows its flow by its id.
    const TStringList& RecordingList() const noexcept { return FRecordingList; }
    const TStringList& ShownRecordingList() const noexcept { return FShownRecordingList; }
    std::wstring RefreshRecording();

    // ---- the switch ------------------------------------------------------------------------
    const TSwitchRoles& Roles() const noexcept { return FRoles; }
    // "Also set the communications device": for the switches from now on, and for the watch.
    void SetCommunications(bool AOn);

    struct TSwitchResult {
        HRESULT Created = S_OK;  // creating the policy object
        HRESULT Switched = S_OK; // the first role that failed, or S_OK when every one was set
        ERole FailedRole = eConsole; // which one, when Switched says so
        bool Succeeded() const noexcept { return Created == S_OK && Switched == S_OK; }
        // Console and multimedia set, communications refused: the device is the default, and
        // call programs still use another one.
        bool OnlyCommunicationsFailed() const noexcept {
            return Created == S_OK && Switched != S_OK && FailedRole == eCommunications;
        }
    };
    // The roles in order (console, multimedia, then communications when asked for); no role is
    // asked once one has failed.
    TSwitchResult Switch(const wchar_t* ADeviceId);
    // Only the roles given, in their order.
    TSwitchResult Switch(const wchar_t* ADeviceId, const std::vector<ERole>& ARoles);

    // ---- the watch -------------------------------------------------------------------------
    // While on, one notification client posts the messages of EndpointNotifications.h to AWindow.
    void SetWatching(bool AOn, HWND AWindow);
    TEndpointWatch* Watch() noexcept { return FWatch.get(); }

    // ---- keeping ---------------------------------------------------------------------------
    const TDefaultKeeper& Keeper() const noexcept { return FKeeper; }
    TDefaultKeeper& Keeper() noexcept { return FKeeper; }

    enum class TVerdict { Note, SwitchBack, StopKeeping };
    struct TDecision {
        TVerdict Verdict = TVerdict::Note;
        TLook Look;
        // The device that took a role from the kept one (the multimedia default's name unless
        // only another role was taken).
        std::wstring TakenBy;
        // The kept device came back under a new id; the keeper keeps that one now.
        bool KeptDeviceMoved = false;
    };
    // What a settled burst of notifications asks for, after a fresh look. ADefaultChanged: the
    // burst held a change of a default (a fight is counted in such bursts only); otherwise
    // devices came, went or changed state, or the program started. A kept device whose id is
    // gone is found again by its name when exactly one active endpoint carries it.
    TDecision Settle(bool ADefaultChanged, TDefaultKeeper::TClock::time_point ANow);

private:
    void FindMovedKeptDevice(TDecision& ADecision);
    std::wstring DefaultIdOf(ERole ARole);
    // After a listing: settings moved to new ids, and the shown devices.
    void AfterListing(const TStringList& AList, TStringList& AShown);

    TComCreator FCreator;
    TSwitchRoles FRoles;
    TDeviceChoices FChoices;
    // The playback device whose last switch set console and multimedia but was refused the
    // communications role: that role away from it is no change away from the kept device.
    std::wstring FCommunicationsRefusedId;
    TStringList FDeviceList, FShownList;
    TEndpointEnumeration FEndpoints;
    TStringList FRecordingList, FShownRecordingList;
    TEndpointEnumeration FRecordingEndpoints;
    TDefaultKeeper FKeeper;
    std::unique_ptr<TEndpointWatch> FWatch;
};
