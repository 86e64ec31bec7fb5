/*
 * Registers a window for session change messages in a bounded number of tries: each pause reported
 * to PauseEnded either passes idly or spends one of the tries that TryRegister counts.
 */
#include "app/SessionNotifications.h"

#include "base/Handles.h"

#include <wtsapi32.h>

TSessionCalls TSessionCalls::System() {
    return {.Register =
                [](HWND AWindow) { return WTSRegisterSessionNotification(AWindow, NOTIFY_FOR_THIS_SESSION); },
            .Unregister = [](HWND AWindow) { WTSUnRegisterSessionNotification(AWindow); },
            .ServiceReady =
                [] {
                    const TUniqueHandle ready(OpenEventW(SYNCHRONIZE, FALSE, L"Global\\TermSrvReadyEvent"));
                    // A zero timeout only polls the event, so the calling thread never waits here.
                    return ready && WaitForSingleObject(ready.get(), 0) == WAIT_OBJECT_0;
                }};
}

TSessionNotifications::~TSessionNotifications() {
    if (FRegistered)
        FCalls.Unregister(FWindow);
}

bool TSessionNotifications::TryRegister() {
    if (FRegistered)
        return true;
    if (FTries >= KMostTries)
        return false;
    ++FTries;
    FRegistered = FCalls.Register(FWindow) != FALSE;
    return FRegistered;
}

bool TSessionNotifications::PauseEnded() {
    if (!TriesLeft())
        return FRegistered;
    ++FPauses;
    // With no ready event, only pauses 4, 8, 12 and so on spend a try.
    if ((FCalls.ServiceReady && FCalls.ServiceReady()) || FPauses % 4 == 0)
        return TryRegister();
    return false;
}
