#include "ui/Timer.h"

namespace {

constexpr UINT_PTR KTimerId = 1;

} // namespace

TTimer::TTimer() {
    CreateHandle({.ClassName = L"Tonelatch.Timer", .Parent = HWND_MESSAGE});
}

void TTimer::SetInterval(uint32_t AInterval) {
    FInterval = AInterval;
    Update();
}

void TTimer::SetEnabled(bool AEnabled) {
    FEnabled = AEnabled;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent AOnTimer) {
    FOnTimer = std::move(AOnTimer);
    Update();
}

// The system timer runs only while there is something to call.
void TTimer::Update() {
    if (!Handle())
        return;
    KillTimer(Handle(), KTimerId);
    if (FEnabled && FInterval > 0 && FOnTimer)
        SetTimer(Handle(), KTimerId, FInterval, nullptr);
}

LRESULT TTimer::HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    if (AMessage == WM_TIMER && AWParam == KTimerId) {
        if (FOnTimer) {
            // The handler may replace itself or stop the timer: call a copy.
            const TNotifyEvent handler = FOnTimer;
            handler(*this);
        }
        return 0;
    }
    return DefaultHandling(AMessage, AWParam, ALParam);
}
