#pragma once

#include "ui/Toggle.h"

#include <functional>

// A check box whose OnClick runs whenever its state changes, by the user or by the program.
// A read-only box changes by neither mouse nor keyboard.
class TCheckBox : public TToggle {
public:
    TCheckBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
              bool AReadOnly = false);

    bool Checked() const noexcept { return TToggle::Checked(); }
    void SetChecked(bool AChecked);
    bool ReadOnly() const noexcept { return FReadOnly; }

    std::function<void()> OnClick;

    void Command(WORD ACode) override;
    // A read-only box is read-only and unavailable to a screen reader too.
    bool AccessibleFacts(TAccessibleFacts& AFacts) const override;

protected:
    int ContentWidth(UINT ADpi) const override;

private:
    bool FReadOnly;
};
