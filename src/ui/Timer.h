#pragma once

#include "base/Object.h"
#include "ui/Window.h"

#include <cstdint>
#include <functional>

// A repeating timer whose handler runs on the thread that created it (the GUI thread), through a
// message-only window of its own.
class TTimer : public TObject, private TWindow {
public:
    using TNotifyEvent = std::function<void(TObject& ASender)>;

    TTimer();

    uint32_t Interval() const noexcept { return FInterval; }
    // A new interval restarts a running timer; 0 stops it until a new one is set.
    void SetInterval(uint32_t AInterval);
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool AEnabled);
    void SetOnTimer(TNotifyEvent AOnTimer);

private:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
    void Update();

    uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
};
