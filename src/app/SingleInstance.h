#pragma once

#include "base/Handles.h"

#include <string>

// Holds a named mutex for the user's session: the first holder is the running instance; a second
// start finds it taken and leaves, so the notification area never shows two icons.
class TSingleInstance {
public:
    explicit TSingleInstance(const std::wstring& AName);
    bool IsFirst() const noexcept { return FFirst; }

private:
    TUniqueHandle FMutex;
    bool FFirst;
};
