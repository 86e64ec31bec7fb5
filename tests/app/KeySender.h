#pragma once

// The key sender (KeyChordTool.cpp), another program of the prefix, as a keyboard: a chord
// pressed and released through the system's input queue.
#include "ui/KeyChord.h"

#include <windows.h>

#include <string>

class TMainForm;
class THotkeyField;

std::wstring ChordArguments(const TKeyChord& AChord);
// Sent and the sender ended; the keys are queued for whichever window has the focus.
void PressChord(const TKeyChord& AChord);

// A chord typed into the window's hotkey field by another program, as a keyboard types it: the
// window shown and in front, the field focused, the chord sent through the system's input queue
// and taken; then the focus leaves the field (under Wine a chord pressed while the program has
// the focus reaches the focused window, not the hotkey) and a window hidden before is hidden again.
// Answers the window that had the focus once the chord was taken.
// AField: the next device hotkey's unless another is given.
HWND TypeIntoHotkeyField(TMainForm& AForm, const TKeyChord& AChord, THotkeyField* AField = nullptr);
