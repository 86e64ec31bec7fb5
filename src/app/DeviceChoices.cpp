#include "app/DeviceChoices.h"

#include "app/DefaultKeeper.h"
#include "audio/DeviceHolder.h"

namespace {

const TDeviceHolder* HolderAt(const TStringList& ADevices, int AIndex) {
    const auto* holder = static_cast<const TDeviceHolder*>(ADevices.Objects(AIndex).get());
    return holder && holder->DeviceId() ? holder : nullptr;
}

} // namespace

const TDeviceSetting* TDeviceChoices::Find(const std::wstring& AId) const {
    for (const TDeviceSetting& setting : FSettings)
        if (TDefaultKeeper::SameId(setting.Id, AId))
            return &setting;
    return nullptr;
}

bool TDeviceChoices::Hidden(const std::wstring& AId) const {
    const TDeviceSetting* setting = Find(AId);
    return setting && setting->Hidden;
}

std::wstring TDeviceChoices::NameOf(const std::wstring& AId, const std::wstring& ASystemName) const {
    const TDeviceSetting* setting = Find(AId);
    return setting && !setting->Name.empty() ? setting->Name : ASystemName;
}

TStringList TDeviceChoices::Shown(const TStringList& ADevices) const {
    TStringList shown;
    for (int i = 0; i < ADevices.Count(); ++i) {
        const TDeviceHolder* holder = HolderAt(ADevices, i);
        if (!holder) {
            shown.Add(ADevices.Strings(i), ADevices.Objects(i));
            continue;
        }
        if (!Hidden(holder->DeviceId()))
            shown.Add(NameOf(holder->DeviceId(), holder->FriendlyName()), ADevices.Objects(i));
    }
    return shown;
}

int TDeviceChoices::NextShown(const TStringList& ADevices, const std::wstring& ADefaultId) const {
    const int count = ADevices.Count();
    std::vector<bool> shown(static_cast<size_t>(count));
    int shownCount = 0, current = -1;
    for (int i = 0; i < count; ++i) {
        const TDeviceHolder* holder = HolderAt(ADevices, i);
        shown[static_cast<size_t>(i)] = holder && !Hidden(holder->DeviceId());
        shownCount += shown[static_cast<size_t>(i)] ? 1 : 0;
        if (holder && current < 0 && TDefaultKeeper::SameId(holder->DeviceId(), ADefaultId))
            current = i;
    }
    if (shownCount < 2)
        return -1;
    // From a default that is none of them, the first shown one.
    for (int step = 1; step <= count; ++step) {
        const int i = ((current < 0 ? -1 : current) + step + count) % count;
        if (shown[static_cast<size_t>(i)])
            return i;
    }
    return -1;
}

TDeviceSetting TDeviceChoices::WithShown(const std::wstring& AId, const std::wstring& ASystemName,
                                         bool AShown) const {
    const TDeviceSetting* stored = Find(AId);
    TDeviceSetting setting = stored ? *stored : TDeviceSetting{.Id = AId};
    setting.Hidden = !AShown;
    if (!ASystemName.empty())
        setting.SystemName = ASystemName;
    return setting;
}

TDeviceSetting TDeviceChoices::WithName(const std::wstring& AId, const std::wstring& ASystemName,
                                        const std::wstring& AName) const {
    const TDeviceSetting* stored = Find(AId);
    TDeviceSetting setting = stored ? *stored : TDeviceSetting{.Id = AId};
    setting.Name = DeviceSettings::Trimmed(AName);
    if (!ASystemName.empty())
        setting.SystemName = ASystemName;
    return setting;
}

void TDeviceChoices::Apply(const TDeviceSetting& ASetting) {
    for (auto it = FSettings.begin(); it != FSettings.end(); ++it)
        if (TDefaultKeeper::SameId(it->Id, ASetting.Id)) {
            if (ASetting.Touched())
                *it = ASetting;
            else
                FSettings.erase(it);
            return;
        }
    if (ASetting.Touched())
        FSettings.push_back(ASetting);
}

TDeviceChoices::TFlow TDeviceChoices::FlowOf(const std::wstring& AId) {
    if (AId.size() > 7 && AId.compare(0, 5, L"{0.0.") == 0 && AId[6] == L'.') {
        if (AId[5] == L'0')
            return TFlow::Playback;
        if (AId[5] == L'1')
            return TFlow::Recording;
    }
    return TFlow::Unknown;
}

std::vector<TDeviceChoices::TMove> TDeviceChoices::MatchNewIds(const TStringList& ADevices) {
    std::vector<TMove> moves;
    auto active = [&](const std::wstring& AId) {
        for (int i = 0; i < ADevices.Count(); ++i)
            if (const TDeviceHolder* holder = HolderAt(ADevices, i))
                if (TDefaultKeeper::SameId(holder->DeviceId(), AId))
                    return true;
        return false;
    };
    // The flow of the list, where its ids tell it: a setting of the other flow is not its.
    TFlow listFlow = TFlow::Unknown;
    for (int i = 0; i < ADevices.Count() && listFlow == TFlow::Unknown; ++i)
        if (const TDeviceHolder* holder = HolderAt(ADevices, i))
            listFlow = FlowOf(holder->DeviceId());

    for (size_t s = 0; s < FSettings.size(); ++s) {
        const TDeviceSetting& away = FSettings[s];
        if (away.SystemName.empty() || active(away.Id))
            continue;
        const TFlow flow = FlowOf(away.Id);
        if (flow != TFlow::Unknown && listFlow != TFlow::Unknown && flow != listFlow)
            continue;
        const TDeviceHolder* found = nullptr;
        int named = 0;
        for (int i = 0; i < ADevices.Count(); ++i)
            if (const TDeviceHolder* holder = HolderAt(ADevices, i);
                holder && holder->FriendlyName() == away.SystemName) {
                found = holder;
                ++named;
            }
        if (named != 1 || Find(found->DeviceId()))
            continue;
        // Another away setting of the same name: which one is the device's cannot be told.
        int sameName = 0;
        for (const TDeviceSetting& other : FSettings)
            if (other.SystemName == away.SystemName && !active(other.Id))
                ++sameName;
        if (sameName != 1)
            continue;
        TMove move{.OldId = away.Id, .Setting = away};
        move.Setting.Id = found->DeviceId();
        FSettings[s].Id = move.Setting.Id;
        moves.push_back(std::move(move));
    }
    return moves;
}

std::vector<TDeviceChoices::TRow> TDeviceChoices::Rows(const TStringList& ADevices, bool ARecording,
                                                       const TKnownQuery& AKnown) const {
    std::vector<TRow> rows;
    for (int i = 0; i < ADevices.Count(); ++i) {
        const TDeviceHolder* holder = HolderAt(ADevices, i);
        if (!holder)
            continue;
        const TDeviceSetting* setting = Find(holder->DeviceId());
        rows.push_back({.Id = holder->DeviceId(),
                        .SystemName = holder->FriendlyName(),
                        .Name = setting ? setting->Name : L"",
                        .Hidden = setting && setting->Hidden});
    }
    const TFlow wanted = ARecording ? TFlow::Recording : TFlow::Playback;
    for (const TDeviceSetting& setting : FSettings) {
        bool listed = false;
        for (const TRow& row : rows)
            listed = listed || TDefaultKeeper::SameId(row.Id, setting.Id);
        const TFlow flow = FlowOf(setting.Id);
        // An id that does not tell its flow is shown with playback's.
        if (listed || setting.SystemName.empty() || (flow == TFlow::Unknown ? ARecording : flow != wanted) ||
            (AKnown && !AKnown(setting.Id)))
            continue;
        rows.push_back({.Id = setting.Id,
                        .SystemName = setting.SystemName,
                        .Name = setting.Name,
                        .Hidden = setting.Hidden,
                        .Connected = false});
    }
    return rows;
}
