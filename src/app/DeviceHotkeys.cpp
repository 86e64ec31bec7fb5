#include "app/DeviceHotkeys.h"

#include "app/Options.h"

TDeviceHotkeys::TKey::TKey(TWhich AWhich, HWND AWindow, THotkeyCalls ACalls,
                           THotkeyStartRetries::TDelay AFirstRetry, THotkeyStartRetries::TDelay ASecondRetry,
                           UINT_PTR ARetryTimer)
    : Which(AWhich),
      Registration(AWindow, AWhich == hkPlayback ? TNextDeviceHotkey::KNextDeviceId : KRecordingId,
                   std::move(ACalls)),
      Retries(AFirstRetry, ASecondRetry), RetryTimer(ARetryTimer) {}

const wchar_t* TDeviceHotkeys::TKey::Name() const noexcept {
    return Which == hkPlayback ? L"next device hotkey" : L"next recording device hotkey";
}

const wchar_t* TDeviceHotkeys::TKey::EnabledValue() const noexcept {
    return Which == hkPlayback ? Options::KNextDeviceHotkey : Options::KNextRecordingHotkey;
}

const wchar_t* TDeviceHotkeys::TKey::ChordValue() const noexcept {
    return Which == hkPlayback ? Options::KNextDeviceHotkeyKey : Options::KNextRecordingHotkeyKey;
}

TDeviceHotkeys::TDeviceHotkeys(HWND AWindow, const THotkeyCalls& ACalls,
                               THotkeyStartRetries::TDelay AFirstRetry,
                               THotkeyStartRetries::TDelay ASecondRetry,
                               const UINT_PTR (&ARetryTimers)[KCount])
    : FKeys{{hkPlayback, AWindow, ACalls, AFirstRetry, ASecondRetry, ARetryTimers[hkPlayback]},
            {hkRecording, AWindow, ACalls, AFirstRetry, ASecondRetry, ARetryTimers[hkRecording]}} {}

TDeviceHotkeys::TKey* TDeviceHotkeys::OfHotkey(WPARAM AId) noexcept {
    for (TKey& key : FKeys)
        if (key.Registration.IsOurs(AId))
            return &key;
    return nullptr;
}

TDeviceHotkeys::TKey* TDeviceHotkeys::OfTimer(UINT_PTR ATimer) noexcept {
    for (TKey& key : FKeys)
        if (key.RetryTimer == ATimer)
            return &key;
    return nullptr;
}
