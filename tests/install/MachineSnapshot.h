#pragma once

// What belongs to the whole machine rather than the user: every key and value under
// HKEY_LOCAL_MACHINE (in both registry views where there are two) and every file and folder under
// the Program Files folders. Two snapshots compare equal when nothing there changed.
#include <map>
#include <string>
#include <vector>

namespace Installer {

using TMachineSnapshot = std::map<std::wstring, std::wstring>; // entry -> its content

TMachineSnapshot TakeMachineSnapshot();
// The entries added, removed or changed from ABefore to AAfter, at most AMost of them.
std::vector<std::wstring> Differences(const TMachineSnapshot& ABefore, const TMachineSnapshot& AAfter,
                                      size_t AMost = 20);

} // namespace Installer
