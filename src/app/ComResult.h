#pragma once

#include <windows.h>

#include <string>

// The text shown for a COM result other than S_OK: fixed texts for the results a creation or a
// switch typically gives, otherwise "Unknown COM error: [0x" + eight upper-case hex digits + "] - "
// + the system's message text for the value (empty when it has none).
std::wstring ComResultText(HRESULT AResult);

// True exactly for S_OK; any other value is shown in an error box and gives false.
bool CheckComResult(HRESULT AResult);
