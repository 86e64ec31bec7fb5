#pragma once

#include <string>

// A path of the host (as ctest hands it over in the environment) as Wine's drives show it. The
// test prefix maps no drive to the host's root, so the drive is looked up, never assumed.
std::wstring HostPath(const std::string& AUnixPath);
