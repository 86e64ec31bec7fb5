/*
 * Draws a panel's caption with an accent line below it, and reports that strip through CaptionRect
 * so that a hint can keep clear of it. Paint and CaptionRect each work out the strip's height, so
 * the two must change together.
 */
#include "ui/GroupBox.h"

#include "ui/Accessible.h"
#include "ui/Style.h"

TGroupBox::TGroupBox(TControlParent& AParent, const RECT& ABounds96, const std::wstring& ACaption)
    : TPanel(AParent, ABounds96, {}, L"TonelatchGroupBox") {
    SetText(ACaption);
}

void TGroupBox::Paint(HDC ADC, const RECT& AClient) {
    const TStyleColors& colors = TStyle::Active().Colors();
    const UINT dpi = CurrentDpi();
    RECT caption{AClient.left + Scale(4, dpi), AClient.top, AClient.right, AClient.top + Scale(18, dpi)};
    const std::wstring text = Text();
    const HGDIOBJ oldFont = SelectObject(ADC, FontHandle());
    SetBkMode(ADC, TRANSPARENT);
    ::SetTextColor(ADC, colors.Text);
    // DT_NOPREFIX shows an ampersand in the caption as it is.
    DrawTextW(ADC, text.c_str(), -1, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(ADC, oldFont);
    // The underline frame: an accent line under the caption.
    RECT line{AClient.left, caption.bottom, AClient.right, caption.bottom + std::max(1, Scale(1, dpi))};
    TBrushHandle accent(CreateSolidBrush(colors.Accent));
    FillRect(ADC, &line, accent.get());
}

RECT TGroupBox::CaptionRect() const {
    if (Text().empty())
        return {};
    RECT client{};
    GetClientRect(Handle(), &client);
    const UINT dpi = CurrentDpi();
    return {client.left, client.top, client.right, client.top + Scale(18, dpi) + std::max(1, Scale(1, dpi))};
}

bool TGroupBox::AccessibleFacts(TAccessibleFacts& AFacts) const {
    AFacts.Role = ROLE_SYSTEM_GROUPING;
    AFacts.Name = Text();
    return true;
}
