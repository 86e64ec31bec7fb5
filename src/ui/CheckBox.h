#pragma once

#include "ui/Control.h"

#include <functional>

// A check box whose OnClick runs whenever its state changes, by the user or by the program.
// A read-only box changes by neither mouse nor keyboard.
class TCheckBox : public TControl {
public:
    TCheckBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption,
              bool AReadOnly = false);

    bool Checked() const noexcept { return FChecked; }
    void SetChecked(bool AChecked);
    bool ReadOnly() const noexcept { return FReadOnly; }

    std::function<void()> OnClick;

    void Command(WORD ACode) override;

protected:
    int ContentWidth(UINT ADpi) const override;

private:
    bool FChecked = false;
    bool FReadOnly;
};
