#include "app/AboutForm.h"

#include "app/ResourceIds.h"
#include "app/VersionInfo.h"
#include "lib/Lib.h"

namespace {

constexpr SIZE KClientSize{301, 463};
const TFontSpec KTitleFont{.Face = L"Tahoma", .Points = 10, .Bold = true};
const TFontSpec KLinkFont{.Face = L"Tahoma", .Points = 12};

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
      FSettings(ASettings) {
    SetCaption(L"About " + ASettings.Title);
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
    RzURLLabel1.OnClick = [this] {
        TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.MakerWebAddress, L"", L"", L"open");
    };
    cxImage2.SetBackdrop(RzLabel4.Handle());
    // The pictures lie over the description's box: put them above it.
    for (const TControl* picture :
         {static_cast<const TControl*>(&cxImage2), static_cast<const TControl*>(&cxImage3)})
        SetWindowPos(picture->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RegisterHints();
    PlaceAtWorkAreaCorner();
}

void TAboutForm::cxImage3Click() {
    TLib::Execute(reinterpret_cast<NativeUInt>(Handle()), FSettings.DonationAddress, L"", L"", L"open", true);
}
