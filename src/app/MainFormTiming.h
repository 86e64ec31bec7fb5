#pragma once

// The main window's timers and how long its balloons stay, shared by its source files.
#include <windows.h>

namespace MainFormTiming {

constexpr UINT KBalloonSeconds = 10;
// The system tells one change as a burst of notifications (a role at a time, devices before
// defaults); the window answers the burst once, when none has come for a short pause. The pause
// also lets Wine's enumerator watch its setting again before a switch-back writes it: it reads
// the setting, tells its clients, and only then watches for the next change.
constexpr UINT_PTR KSettleTimer = 0x5442;
constexpr UINT KSettlePauseMs = 150;
// The next try of a hotkey refused at start.
constexpr UINT_PTR KHotkeyRetryTimer = 0x5443;
constexpr UINT_PTR KRecordingHotkeyRetryTimer = 0x5445;
// The next try of the session's notifications, refused while Windows is starting.
constexpr UINT_PTR KSessionRetryTimer = 0x5444;

} // namespace MainFormTiming
