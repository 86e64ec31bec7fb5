#pragma once

#include <windows.h>
#include <wininet.h>

#include <memory>

// A handle of the system's Internet functions (WinINet), closed when it goes.
struct TInternetHandleCloser {
    void operator()(HINTERNET AHandle) const noexcept {
        if (AHandle)
            InternetCloseHandle(AHandle);
    }
};
using TInternetHandle = std::unique_ptr<void, TInternetHandleCloser>;
