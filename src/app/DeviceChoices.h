#pragma once

// The user's choices of the Devices window, and what they decide, without a window: which
// devices are shown (in the tray menu, the main window's list and the hotkeys' cycles), the name
// each one goes by, the rows the Devices window lists, and the device that came back under a new
// id. The store (DeviceSettings.h) reads and writes them; this unit only decides.
#include "app/DeviceSettings.h"
#include "base/StringList.h"

#include <functional>
#include <string>
#include <vector>

class TDeviceChoices {
public:
    void Set(std::vector<TDeviceSetting> ASettings) { FSettings = std::move(ASettings); }
    const std::vector<TDeviceSetting>& Settings() const noexcept { return FSettings; }
    // The setting of that endpoint, or nullptr when the user never touched it.
    const TDeviceSetting* Find(const std::wstring& AId) const;

    bool Hidden(const std::wstring& AId) const;
    // The user's own name, else ASystemName.
    std::wstring NameOf(const std::wstring& AId, const std::wstring& ASystemName) const;
    // The devices of ADevices (TDeviceHolder objects) that are shown, in the same order, each
    // under the name it goes by and with the same holder.
    TStringList Shown(const TStringList& ADevices) const;
    // In ADevices, the index of the first shown device after the one with ADefaultId (the device
    // that is the default may be hidden itself), round to the first; -1 with fewer than two shown.
    int NextShown(const TStringList& ADevices, const std::wstring& ADefaultId) const;

    // What is to be stored when the user checks or unchecks "Show", or gives a name (trimmed; an
    // empty one gives the system's name back). Remember it with Apply once it is stored.
    TDeviceSetting WithShown(const std::wstring& AId, const std::wstring& ASystemName, bool AShown) const;
    TDeviceSetting WithName(const std::wstring& AId, const std::wstring& ASystemName,
                            const std::wstring& AName) const;
    void Apply(const TDeviceSetting& ASetting);

    // A device back under a new id keeps its settings when it is the only active device of the
    // stored system name and has none of its own; two devices of one name match neither, nor do
    // two stored settings of one name. ADevices: the active devices of one flow (holders).
    // Applies each match and answers them, for the store.
    struct TMove {
        std::wstring OldId;
        TDeviceSetting Setting; // under the new id
    };
    std::vector<TMove> MatchNewIds(const TStringList& ADevices);

    // The rows of one flow in the Devices window: every active device in the system's order, then
    // each device the user hid or renamed that is not active now (not connected), of that flow,
    // when the system still knows it (AKnown; a key for a device that no longer exists is not set).
    struct TRow {
        std::wstring Id, SystemName, Name;
        bool Hidden = false;
        bool Connected = true;
    };
    using TKnownQuery = std::function<bool(const std::wstring& AId)>;
    std::vector<TRow> Rows(const TStringList& ADevices, bool ARecording, const TKnownQuery& AKnown) const;

    // Whether an endpoint id is of the recording flow ("{0.0.1." where the system tells the flow),
    // of playback, or does not say.
    enum class TFlow { Playback, Recording, Unknown };
    static TFlow FlowOf(const std::wstring& AId);

private:
    std::vector<TDeviceSetting> FSettings;
};
