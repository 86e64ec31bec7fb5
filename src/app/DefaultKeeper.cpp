/*
 * Decides by id comparison whether a changed default calls for a switch back, and counts recent
 * takings in a sliding time window to detect a fight.
 */
#include "app/DefaultKeeper.h"

#include <windows.h>

void TDefaultKeeper::SetKeeping(bool AKeeping) {
    FKeeping = AKeeping;
    FTakings.clear();
}

void TDefaultKeeper::Keep(std::wstring AId, std::wstring AName) {
    FKeptId = std::move(AId);
    FKeptName = std::move(AName);
    FTakings.clear();
}

bool TDefaultKeeper::SameId(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), static_cast<int>(A.size()), B.c_str(), static_cast<int>(B.size()),
                                TRUE) == CSTR_EQUAL;
}

bool TDefaultKeeper::WantsSwitchBack(const std::wstring& ADefaultId, bool AKeptActive) const {
    // An empty default id counts as away too, since the kept id is not empty here.
    return FKeeping && HasKeptDevice() && AKeptActive && !SameId(ADefaultId, FKeptId);
}

TDefaultKeeper::TAction TDefaultKeeper::DefaultChanged(const std::wstring& ADefaultId, bool AKeptActive,
                                                       TClock::time_point ANow) {
    if (!WantsSwitchBack(ADefaultId, AKeptActive))
        return TAction::None;
    FTakings.push_back(ANow);
    // Takings at 0, 10 and 20 s each switch back; a fourth at 30 s stops keeping, while at 31 s
    // the first has dropped out and three remain.
    while (!FTakings.empty() && ANow - FTakings.front() > KFightWindow)
        FTakings.pop_front();
    if (static_cast<int>(FTakings.size()) <= KMostTakings)
        return TAction::SwitchBack;
    // Clears the count but leaves the kept id and name, which the caller still shows.
    SetKeeping(false);
    return TAction::StopKeeping;
}

TDefaultKeeper::TAction TDefaultKeeper::DevicesChanged(const std::wstring& ADefaultId,
                                                       bool AKeptActive) const {
    return WantsSwitchBack(ADefaultId, AKeptActive) ? TAction::SwitchBack : TAction::None;
}
