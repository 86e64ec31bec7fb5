#pragma once

#include "ui/Control.h"
#include "ui/KeyChord.h"

#include <functional>

// A field that shows a key chord and takes a new one while it has the focus, as the system's
// hotkey control does, drawn in the dark style: a panel with the chord's text, an accent frame
// and a caret while focused. Holding modifiers shows them ("Ctrl + Alt + "); the first other key
// completes the chord. A chord that belongs to someone else (TKeyChord::Refusal, or one that types
// a character on the keyboard's layout) is not taken: the field keeps its chord and says why in
// its place until the next chord, the words also a screen reader's (the field's description).
// Tab, Shift+Tab, Escape, Alt+F4 and Alt+Space do what they do anywhere else in the window. A
// screen reader meets it as the system's hotkey field: role hot key field, the name it is given,
// the chord as its value.
class THotkeyField : public TControl {
public:
    THotkeyField(TControlParent& AParent, const RECT& ABounds96, std::wstring AAccessibleName);

    const TKeyChord& Chord() const noexcept { return FChord; }
    // Why the last chord typed was refused; empty once one is taken or the chord is set.
    const std::wstring& Refusal() const noexcept { return FRefusal; }
    // What the field shows now.
    std::wstring Shown() const;
    // Shows the chord; notifies nobody.
    void SetChord(const TKeyChord& AChord);

    // A new chord was entered: the field shows it; the handler may put another one back.
    std::function<void(const TKeyChord&)> OnChange;

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    // False for the keys that are the window's, not the field's.
    bool KeyDown(UINT AKey);
    void SetRefusal(std::wstring AText);
    void Paint(HDC ADC);

    std::wstring FAccessibleName;
    TKeyChord FChord;
    UINT FHeld = 0; // modifiers held while a chord is being entered
    std::wstring FRefusal;
};
