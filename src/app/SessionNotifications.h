#pragma once

// The window's registration for the session's news (WM_WTSSESSION_CHANGE: unlocking,
// reconnecting). Started by Windows at logon ("Start with Windows"), the program can come before
// Remote Desktop Services, and the registration fails (RPC_S_INVALID_BINDING): it is tried again
// when the service says it is ready (the event Global\TermSrvReadyEvent) or after a pause, a few
// times within the first minutes. No window of its own: the caller runs the timer.
#include <windows.h>

#include <functional>

// The system's calls, replaceable because a service that is not up yet cannot be provoked.
struct TSessionCalls {
    std::function<BOOL(HWND AWindow)> Register;
    std::function<void(HWND AWindow)> Unregister;
    // Whether the service has said it is ready.
    std::function<bool()> ServiceReady;
    static TSessionCalls System();
};

class TSessionNotifications {
public:
    static constexpr int KMostTries = 8;

    explicit TSessionNotifications(HWND AWindow, TSessionCalls ACalls = TSessionCalls::System()) noexcept
        : FWindow(AWindow), FCalls(std::move(ACalls)) {}
    TSessionNotifications(const TSessionNotifications&) = delete;
    TSessionNotifications& operator=(const TSessionNotifications&) = delete;
    ~TSessionNotifications();

    bool Registered() const noexcept { return FRegistered; }
    int Tries() const noexcept { return FTries; }
    // One try; true once registered. False also when every try is spent (TriesLeft).
    bool TryRegister();
    bool TriesLeft() const noexcept { return !FRegistered && FTries < KMostTries; }
    // At a pause of the retry timer: a try when the service is ready, or every fourth pause
    // in any case (the event may be missing, as it is on systems without the service).
    bool PauseEnded();

private:
    HWND FWindow;
    TSessionCalls FCalls;
    bool FRegistered = false;
    int FTries = 0;
    int FPauses = 0;
};
