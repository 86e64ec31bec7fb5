#pragma once

#include "ui/Control.h"
#include "ui/KeyChord.h"

#include <functional>

// A field that shows a key chord and takes a new one while it has the focus, as the system's
// hotkey control does, drawn in the dark style: a panel with the chord's text, an accent frame
// and a caret while focused. Holding modifiers shows them ("Ctrl + Alt + "); the first other key
// completes the chord. A chord without Ctrl, Alt or Win is not taken (the field shows its chord
// again), nor are Tab and Shift+Tab, which move the focus on. A screen reader meets it as the
// system's hotkey field: role hot key field, the name it is given, the chord as its value.
class THotkeyField : public TControl {
public:
    THotkeyField(TControlParent& AParent, const RECT& ABounds96, std::wstring AAccessibleName);

    const TKeyChord& Chord() const noexcept { return FChord; }
    // Shows the chord; notifies nobody.
    void SetChord(const TKeyChord& AChord);

    // A new chord was entered: the field shows it; the handler may put another one back.
    std::function<void(const TKeyChord&)> OnChange;

    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    LRESULT HandleMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
    void KeyDown(UINT AKey);
    void Paint(HDC ADC);
    std::wstring Shown() const;

    std::wstring FAccessibleName;
    TKeyChord FChord;
    UINT FHeld = 0; // modifiers held while a chord is being entered
};
