#pragma once

#include "app/AppSettings.h"
#include "app/Artwork.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/LinkLabel.h"
#include "ui/PictureButton.h"

// The About window: title, version, a description, the maker's site and a donation button.
// Created hidden at start; shown by the About command; closing hides it.
class TAboutForm : public TForm {
public:
    // AExecutable: the file whose version is shown (the running program's).
    TAboutForm(const TAppSettings& ASettings, const std::wstring& AExecutable);

    void cxImage3Click();

    TPictureButton cxImage1;
    TLabel lblTitle;
    TLabel RzLabel2;
    TLabel RzLabel3;
    TLabel lblVersion;
    TLabel RzLabel4;
    TSignature cxImage2;
    TDonateButton cxImage3;
    TLinkLabel RzURLLabel1;
    // Closes the window: its default button, and what Escape presses.
    TButton btnClose;

    // The description, paragraphs as written by the maker; line breaks are carriage returns.
    static const std::wstring& Description();

private:
    // Places the texts and pictures so that none covers another, whatever the font's width.
    void LayOut(const std::wstring& ADescription);

    const TAppSettings& FSettings;
};
