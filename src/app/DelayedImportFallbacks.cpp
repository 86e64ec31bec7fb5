// What the program does when a DLL it loads at first use (src/CMakeLists.txt, the delayed
// imports) or one of its functions is missing. The delay-load helper asks this hook; it must be
// linked into the program itself (an archive's member would lose to the runtime's default).
#include "app/AppSettings.h"

#include <windows.h>

#include <delayimp.h>

#include <cstring>
#include <string>

namespace {

// Without the session's notifications the program still runs: it only misses the fresh look at
// unlocking, as when the system refuses the registration.
BOOL WINAPI NoSessionRegistration(HWND, DWORD) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
}
BOOL WINAPI NoSessionUnregistration(HWND) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
}

struct TFallback {
    const char* Dll;
    const char* Function;
    FARPROC Stand;
};

// The helper hands out a FARPROC that the caller's import calls with the real signature.
template <typename TFunction>
FARPROC AsFarProc(TFunction AFunction) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(AFunction));
}

const TFallback KFallbacks[] = {
    {"wtsapi32.dll", "WTSRegisterSessionNotification", AsFarProc(NoSessionRegistration)},
    {"wtsapi32.dll", "WTSUnRegisterSessionNotification", AsFarProc(NoSessionUnregistration)},
};

std::wstring Wide(const char* AText) {
    std::wstring text;
    for (; AText && *AText; ++AText)
        text += static_cast<wchar_t>(static_cast<unsigned char>(*AText));
    return text;
}

FARPROC WINAPI DelayedImportFailed(unsigned ANotice, PDelayLoadInfo AInfo) {
    if ((ANotice != dliFailLoadLib && ANotice != dliFailGetProc) || !AInfo)
        return nullptr;
    const char* function = AInfo->dlp.fImportByName ? AInfo->dlp.szProcName : nullptr;
    for (const TFallback& fallback : KFallbacks)
        if (function && _stricmp(fallback.Dll, AInfo->szDll) == 0 && std::strcmp(fallback.Function, function) == 0) {
            // A DLL that failed to load is answered with a module handle, as the helper expects:
            // the program's own image, which exports none of the DLL's functions, so the helper
            // asks again for the function and gets its stand-in. A missing DLL stays missing:
            // its other functions go to their stand-ins too.
            if (ANotice == dliFailLoadLib)
                return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(GetModuleHandleW(nullptr)));
            return fallback.Stand;
        }
    // Nothing can stand in: the same refusal the system gives a program whose import is missing,
    // but named, and only when the feature is first used.
    const std::wstring text = L"This version of Windows lacks " +
                              (function ? Wide(function) + L" of " : std::wstring()) + Wide(AInfo->szDll) +
                              L", which the program needs for what was asked.";
    MessageBoxW(nullptr, text.c_str(), TAppSettings().Title.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST);
    // Then the program ends, as the system's refusal ends it. Left to the helper, the exception
    // it raises would cross the window procedure that made the call and end the program as a
    // crash (a second box, a crash report), or on some systems be swallowed there and leave the
    // program running on a call that never happened. Ended at once: the settings are saved as
    // they change, and a thread that was stopped cannot hold up the end.
    TerminateProcess(GetCurrentProcess(), ANotice == dliFailLoadLib ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND);
    return nullptr;
}

} // namespace

// Declared by <delayimp.h>; defined here, so the runtime's empty default is not linked.
PfnDliHook __pfnDliFailureHook2 = DelayedImportFailed;
