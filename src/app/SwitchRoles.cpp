/*
 * Names the roles one switch sets, and picks from their current defaults the one that has left the
 * kept device.
 */
#include "app/SwitchRoles.h"

#include "app/DefaultKeeper.h"

std::vector<ERole> TSwitchRoles::Roles() const {
    if (Communications)
        return {eConsole, eMultimedia, eCommunications};
    return {eConsole, eMultimedia};
}

// The result refers to one of the arguments, so those strings must outlive its use. Kept A,
// multimedia A and console B give B.
const std::wstring& TSwitchRoles::AwayFromKept(const std::wstring& AMultimediaId,
                                               const std::wstring& AConsoleId,
                                               const std::wstring& ACommunicationsId,
                                               const std::wstring& AKeptId) const {
    if (!TDefaultKeeper::SameId(AMultimediaId, AKeptId))
        return AMultimediaId;
    if (!AConsoleId.empty() && !TDefaultKeeper::SameId(AConsoleId, AKeptId))
        return AConsoleId;
    if (Communications && !ACommunicationsId.empty() && !TDefaultKeeper::SameId(ACommunicationsId, AKeptId))
        return ACommunicationsId;
    // Nothing has moved away.
    return AMultimediaId;
}
