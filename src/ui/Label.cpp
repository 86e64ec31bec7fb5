#include "ui/Label.h"

#include "ui/Accessible.h"
#include "ui/Style.h"

TLabel::TLabel(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption, TFontSpec AFont,
               bool AWordWrap)
    : TControl(AParent, ABounds96, std::move(AFont)), FWordWrap(AWordWrap) {
    // SS_NOTIFY: a label with a hint must see the mouse.
    CreateChild(
        {.ClassName = L"STATIC",
         .OwnClass = false,
         .Style = static_cast<DWORD>(SS_NOTIFY | (AWordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) | SS_NOPREFIX),
         .Text = ACaption});
}

HBRUSH TLabel::ControlColor(HDC ADC) {
    HBRUSH brush = TControl::ControlColor(ADC);
    // A colour of our own gives way to the system's while the high-contrast theme is on.
    if (FTextColor && !TStyle::HighContrast())
        ::SetTextColor(ADC, *FTextColor);
    return brush;
}

int TLabel::ContentWidth(UINT) const {
    return FWordWrap ? 0 : TextWidth(Text());
}

bool TLabel::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_STATICTEXT;
    AFacts.Name = Text();
    AFacts.State = STATE_SYSTEM_READONLY;
    return true;
}
