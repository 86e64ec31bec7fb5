#pragma once

#include "base/ExecutablePath.h"

#include <string>

// The FileVersion entry of a file's version resource, read through the first language and code
// page pair of its translation list. "Value Not Available" when the file has no version resource;
// empty when the resource has no such entry.
std::wstring ReadFileVersion(const std::wstring& AFileName);
