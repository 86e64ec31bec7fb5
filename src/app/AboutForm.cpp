#include "app/AboutForm.h"

#include "app/ResourceIds.h"
#include "app/VersionInfo.h"
#include "lib/Lib.h"
#include "ui/Dpi.h"

#include <algorithm>

namespace {

constexpr SIZE KClientSize{301, 463};
const TFontSpec KTitleFont{.Face = L"Tahoma", .Points = 10, .Bold = true};
const TFontSpec KLinkFont{.Face = L"Tahoma", .Points = 12};

// A text's size in design pixels (96 DPI), wrapped at AWrapWidth when that is above 0.
SIZE TextSize96(const TFontSpec& AFont, const std::wstring& AText, int AWrapWidth = 0) {
    const TFontHandle font = CreateFontFor(AFont, KDesignDpi);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font.get());
    RECT r{0, 0, AWrapWidth, 0};
    DrawTextW(dc, AText.c_str(), -1, &r,
              DT_LEFT | DT_NOPREFIX | DT_CALCRECT | (AWrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right, r.bottom};
}

// Labels that draw in the system's window colour rather than the style's.
TLabel& WindowColoured(TLabel& ALabel) {
    ALabel.SetTextColor(GetSysColor(COLOR_WINDOW));
    return ALabel;
}

} // namespace

const std::wstring& TAboutForm::Description() {
    static const std::wstring text =
        L"Tonelatch simplifies the process of selecting which audio playback device is active. The "
        L"increasing "
        L"number of listening devices makes it annoyiong to select which device is active, since you need to "
        L"click several times to change the device manually.\r\r"
        L"Tonelatch is completelly stand alone and uses undocumented features of Microsofts API for "
        L"multimedia "
        L"devices. It may work, or it may not. Future versions of Windows may stop Tonelatch from working, "
        L"so "
        L"use it at your own risk.\r\r"
        L"I will continue to add functionality to it as I (or you) come up with new cool features. If you "
        L"have "
        L"ideas, please email me.\r\r"
        L"It was a bit of a bugger to get it working well. If you think it's a neat little app and use it a "
        L"\r"
        L"lot, please consider a donation. \r"
        L"It will speed up development.";
    return text;
}

TAboutForm::TAboutForm(const TAppSettings& ASettings, const std::wstring& AExecutable)
    : TForm(L"TonelatchAboutForm", KClientSize), cxImage1(*this, {8, 20}, {74, 74}, IDI_SPEAKER, false),
      lblTitle(*this, {88, 28, 88 + 200, 28 + 18}, ASettings.Title, KTitleFont),
      RzLabel2(*this, {88, 53, 88 + 200, 53 + 14}, L"Copyright \u00A9 2026 Quillmere"),
      RzLabel3(*this, {88, 71, 88 + 48, 71 + 14}, L"Version:"),
      lblVersion(*this, {137, 71, 137 + 150, 71 + 14}, ReadFileVersion(AExecutable)),
      RzLabel4(*this, {8, 106, 8 + 282, 106 + 311}, L"", {}, true), cxImage2(*this, {151, 333}),
      cxImage3(*this, {10, 384}),
      RzURLLabel1(*this, {3, 441, 3 + 295, 441 + 19}, ASettings.MakerWebAddress, KLinkFont),
      btnClose(*this, {200, 466, 200 + 90, 466 + 26}, L"Close", {}, IDCANCEL), FSettings(ASettings) {
    SetCaption(L"About " + ASettings.Title);
    cxImage1.SetAccessibleName(ASettings.Title);
    WindowColoured(lblTitle);
    WindowColoured(RzLabel2);
    WindowColoured(RzLabel3);
    WindowColoured(lblVersion);
    RzLabel4.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    // A static control breaks lines only at line feeds: show each carriage return as a break.
    std::wstring shown;
    for (wchar_t c : Description())
        shown += c == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, c);
    RzLabel4.SetText(shown);
    cxImage3.SetHint(L"Donate a buck or two...");
    cxImage3.OnClick = [this] { cxImage3Click(); };
    btnClose.SetDefault(true);
    btnClose.OnClick = [this] { PostMessageW(Handle(), WM_CLOSE, 0, 0); };
    RzURLLabel1.OnClick = [this] {
        TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.MakerWebAddress, L"", L"", L"open");
    };
    LayOut(shown);
    RegisterHints();
    PlaceAtWorkAreaCorner();
}

void TAboutForm::LayOut(const std::wstring& ADescription) {
    // The designed places assume the designer's narrower Tahoma; with a wider one the texts met
    // and the signature covered the last paragraph. So: the version a gap after its caption, the
    // description as tall as its text, then the donation button and the signature side by side
    // below it, then the link; the window grows to fit.
    const int versionLeft = 88 + std::max(48, static_cast<int>(TextSize96({}, L"Version:").cx)) + 6;
    lblVersion.SetBounds96({versionLeft, 71, versionLeft + 150, 71 + 14});
    const int descriptionHeight = std::max(200, static_cast<int>(TextSize96({}, ADescription, 282).cy) + 6);
    RzLabel4.SetBounds96({8, 106, 8 + 282, 106 + descriptionHeight});
    const int row = 106 + descriptionHeight + 10; // the donation button's top
    cxImage3.SetBounds96({10, row, 10 + 92, row + 26});
    cxImage2.SetBounds96({151, row - 7, 151 + 120, row - 7 + 40}); // centred on the button's line
    const int linkTop = row - 7 + 40 + 8;
    RzURLLabel1.SetBounds96({3, linkTop, 3 + 295, linkTop + 19});
    const int closeTop = linkTop + 19 + 6;
    btnClose.SetBounds96({KClientSize.cx - 8 - 90, closeTop, KClientSize.cx - 8, closeTop + 26});
    SetClientSize96({KClientSize.cx, std::max(static_cast<int>(KClientSize.cy), closeTop + 26 + 8)});
}

void TAboutForm::cxImage3Click() {
    TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.DonationAddress, L"", L"", L"open", true);
}
