#pragma once

// What the host (Linux, under Wine) knows of a process: Wine reports no private memory, so the
// figures are read from the host's status file of the process.
#include <string>

// The host's status file of the running process whose executable has the file name AExeName, or
// "" when there is none: of those in this process's Wine prefix (other builds on the machine run
// programs of the same name), the one started last. The host cuts the name to 15 characters; Wine opens files in its server,
// so "/proc/self" would be the server's own.
std::string HostStatusFile(const std::string& AExeName);
// A field of that file in KiB ("RssAnon", "VmRSS"), or -1 when it cannot be read.
long HostStatusKiB(const std::string& AStatusFile, const std::string& AField);
// The processor time the process has used so far (user and system, all its threads), in seconds,
// from the host's stat file beside that status file; -1 when it cannot be read.
double HostCpuSeconds(const std::string& AStatusFile);
