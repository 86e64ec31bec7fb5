#include "HostProcess.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

// Whether the host process runs in this process's Wine prefix: other builds on the same machine
// run programs of the same name in prefixes of their own.
bool InOurPrefix(const std::string& AProcessFolder) {
    char prefix[1024]{};
    const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix)
        return true; // nothing to tell them apart by
    std::ifstream environment(AProcessFolder + "environ", std::ios::binary);
    const std::string wanted = std::string("WINEPREFIX=") + prefix;
    for (std::string entry; std::getline(environment, entry, '\0');)
        if (entry == wanted)
            return true;
    return false;
}

// The host's start time of the process, in clock ticks since boot (field 22 of its stat file).
unsigned long long HostStartTicks(const std::string& AProcessFolder) {
    std::ifstream stat(AProcessFolder + "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int index = 3; fields >> field; ++index)
        if (index == 22)
            return std::stoull(field);
    return 0;
}

} // namespace

std::string HostStatusFile(const std::string& AExeName) {
    const std::string name = AExeName.substr(0, 15);
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA("\\\\?\\unix\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return "";
    // Of the processes of that name in this prefix, the one started last: the one just started.
    std::string found;
    unsigned long long foundStart = 0;
    do {
        if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9')
            continue;
        const std::string folder = std::string("\\\\?\\unix\\proc\\") + entry.cFileName + "\\";
        std::ifstream status(folder + "status");
        std::string line;
        if (std::getline(status, line) && line.rfind("Name:", 0) == 0 && line.find(name, 5) != std::string::npos &&
            InOurPrefix(folder)) {
            const unsigned long long start = HostStartTicks(folder);
            if (found.empty() || start > foundStart) {
                found = folder + "status";
                foundStart = start;
            }
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

long HostStatusKiB(const std::string& AStatusFile, const std::string& AField) {
    std::ifstream status(AStatusFile);
    const std::string prefix = AField + ":";
    // stol skips the blanks before the number and stops at the unit: "RssAnon:  1234 kB" gives
    // 1234.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

double HostCpuSeconds(const std::string& AStatusFile) {
    if (AStatusFile.size() < 6)
        return -1;
    // Dropping the six characters of "status" leaves the process's folder.
    std::ifstream stat(AStatusFile.substr(0, AStatusFile.size() - 6) + "stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The name in parentheses may hold blanks: the fields are counted after its closing one.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Counting starts at 3 because the number and name were cut off. Fields 14 and 15 are user and
    // system time: 150 and 50 ticks give 2.0 s.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stod(field);
        if (index == 15)
            return ticks / 100.0; // the host's clock ticks (USER_HZ) are hundredths of a second
    }
    return -1;
}
