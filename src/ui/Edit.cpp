/*
 * Checks each change the user makes to a system edit field, then takes it or puts the old text
 * back. FAccepted, the last text taken, ties the methods together: a change notification whose
 * text equals it is ignored. Without an Accepts function every text is taken.
 */
#include "ui/Edit.h"

#include "ui/Accessible.h"
#include "ui/CommonControls.h"
#include "ui/Style.h"

#include <commctrl.h>

TEdit::TEdit(TControlParent& AParent, const RECT& ABounds96, std::wstring AAccessibleName)
    : TControl(AParent, ABounds96), FAccessibleName(std::move(AAccessibleName)) {
    const TCommonControlsScope commonControls; // the cue text is version 6's
    CreateChild({.ClassName = WC_EDITW,
                 .OwnClass = false,
                 .ExStyle = 0,
                 .Style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT});
}

// FAccepted is set first: the EN_CHANGE that SetText raises then finds an equal text in Command
// and stops there, so OnChange is not called.
void TEdit::SetValue(const std::wstring& AText) {
    FAccepted = AText;
    if (Text() != AText)
        SetText(AText);
}

void TEdit::SetCueText(const std::wstring& ACue) {
    // Shown also while the field has the focus, until something is typed.
    SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(ACue.c_str()));
}

void TEdit::SetDimmed(bool ADimmed) {
    FDimmed = ADimmed;
    InvalidateRect(Handle(), nullptr, TRUE);
}

// With "12" accepted and "12a" refused, putting "12" back raises a nested EN_CHANGE that equals
// FAccepted and returns at once; the caret then goes to position 2.
void TEdit::Command(WORD ACode) {
    if (ACode != EN_CHANGE)
        return;
    const std::wstring text = Text();
    if (text == FAccepted)
        return; // put back, or set by the program
    if (Accepts && !Accepts(text)) {
        // Never cut: the text before the change comes back whole, the caret at its end.
        SetText(FAccepted);
        const auto end = static_cast<WPARAM>(FAccepted.size());
        SendMessageW(Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
        MessageBeep(MB_ICONWARNING);
        if (!RefusedText.empty()) {
            EDITBALLOONTIP tip{sizeof tip, L"", RefusedText.c_str(), TTI_WARNING};
            SendMessageW(Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
        }
        NotifyAccessible(Handle(), EVENT_OBJECT_VALUECHANGE);
        if (OnRefused)
            OnRefused();
        return;
    }
    // Stored before the call, so a handler that reads Value() gets the new text.
    FAccepted = text;
    if (OnChange)
        OnChange(text);
}

// The background colour goes behind the characters and the returned brush fills the rest of the
// field, so both come from the panel.
HBRUSH TEdit::ControlColor(HDC ADC) {
    const TStyle& style = TStyle::Active();
    SetTextColor(ADC, Enabled() && !FDimmed ? style.Colors().Text : style.Colors().TextDim);
    SetBkColor(ADC, style.Colors().Panel);
    return style.PanelBrush();
}

bool TEdit::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_TEXT;
    AFacts.Name = FAccessibleName;
    AFacts.Value = Text();
    AFacts.State = STATE_SYSTEM_FOCUSABLE;
    return true;
}
