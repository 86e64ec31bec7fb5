#pragma once

#include "ui/Control.h"

#include <functional>
#include <string>

// A one-line text field of the system's class, in the dark style: the system keeps the editing,
// the caret, the clipboard and the keyboard, and a screen reader meets it as the system's field
// with the name it is given and its text as its value. The cue text shows while it is empty.
// A text that Accepts refuses (typed, pasted or set) is not taken: the field shows the text it
// held before and tells the user why.
class TEdit : public TControl {
public:
    TEdit(TControlParent& AParent, const RECT& ABounds96, std::wstring AAccessibleName);

    // Shows the text; notifies nobody.
    void SetValue(const std::wstring& AText);
    const std::wstring& Value() const noexcept { return FAccepted; }
    void SetCueText(const std::wstring& ACue);
    void SetAccessibleName(std::wstring AName) { FAccessibleName = std::move(AName); }
    // Drawn dimmed while still usable.
    void SetDimmed(bool ADimmed);

    // Whether a text may stand in the field; RefusedText says why not, to the user.
    std::function<bool(const std::wstring&)> Accepts;
    std::wstring RefusedText;
    // The user changed the text (each change, as it is made).
    std::function<void(const std::wstring&)> OnChange;
    // A text was refused and the one before put back.
    std::function<void()> OnRefused;

    void Command(WORD ACode) override;
    HBRUSH ControlColor(HDC ADC) override;
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

private:
    std::wstring FAccessibleName;
    std::wstring FAccepted;
    bool FDimmed = false;
};
