/*
 * Shows the library's message boxes and switches the mouse cursor. Confirmation, Error,
 * Information, Warning and the DebugMessage overloads build a dialog description and end in
 * ShowMessage, which hands it to one process-wide presenter. Replacing the presenter through
 * SetMessagePresenter therefore redirects them together.
 */
#include "lib/Lib.h"

#include "base/Locale.h"
#include "base/Replaceable.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenCursor.h"

namespace {

// A static inside the function is built on first use, so the presenter is ready even for a caller
// that runs during start-up of other code.
TReplaceable<TLib::TMessagePresenter>& Presenter() {
    static TReplaceable<TLib::TMessagePresenter> presenter(ShowMessageDialog);
    return presenter;
}

const TDialogButton KYes{L"&Yes", mrYes}, KNo{L"&No", mrNo}, KCancel{L"Cancel", mrCancel}, KOk{L"OK", mrOk};

// OK is the only button, so Enter and Esc both stand for mrOk and the result is dropped.
void ShowSimple(const std::wstring& ACaption, TDialogIcon AIcon, const std::wstring& AMessage) {
    TLib::ShowMessage({.Caption = ACaption,
                       .Text = AMessage,
                       .Icon = AIcon,
                       .Buttons = {KOk},
                       .DefaultResult = mrOk,
                       .EscapeResult = mrOk});
}

} // namespace

TLib::TMessagePresenter TLib::SetMessagePresenter(TMessagePresenter APresenter) {
    return Presenter().Replace(std::move(APresenter));
}

int TLib::ShowMessage(const TMessageDialogSpec& ASpec) {
    return Presenter()(ASpec);
}

TModalResult TLib::Confirmation(const std::wstring& AMessage, bool ACancelButton) {
    TMessageDialogSpec spec{.Caption = L"Confirm",
                            .Text = AMessage,
                            .Icon = TDialogIcon::diQuestion,
                            .Buttons = {KYes, KNo},
                            .DefaultResult = mrYes,
                            .EscapeResult = mrNo};
    // Esc must map to the mildest answer on offer: mrNo with two buttons, mrCancel once Cancel is
    // there.
    if (ACancelButton) {
        spec.Buttons.push_back(KCancel);
        spec.EscapeResult = mrCancel;
    }
    return ShowMessage(spec);
}

bool TLib::Confirmation(const std::wstring& AMessage) {
    // The explicit false selects the two-button overload; without it this function would call
    // itself. Esc gives mrNo and so false.
    return Confirmation(AMessage, false) == mrYes;
}

void TLib::Error(const std::wstring& AMessage) {
    ShowSimple(L"Error", TDialogIcon::diError, AMessage);
}
void TLib::Information(const std::wstring& AMessage) {
    ShowSimple(L"Information", TDialogIcon::diInformation, AMessage);
}
void TLib::Warning(const std::wstring& AMessage) {
    ShowSimple(L"Warning", TDialogIcon::diWarning, AMessage);
}

void TLib::DebugMessage(const std::wstring& AMessage) {
    Information(AMessage);
}
void TLib::DebugMessage(int32_t AMessage) {
    Information(std::to_wstring(AMessage));
}
void TLib::DebugMessage(TDateTime AMessage) {
    std::wstring text;
    // A value outside the range of dates is still shown, as its raw number, instead of an empty
    // box.
    if (!TryFormatDateTimeDefault(AMessage, text))
        text = L"(not a date: " + FormatFloatGeneral(AMessage.Value, 15) + L")";
    Information(text);
}

void TLib::WaitCursor() {
    // A null instance loads the system's shared cursor, which nobody has to destroy.
    SetScreenCursor(LoadCursorW(nullptr, IDC_WAIT));
    Sleep(0); // gives up the rest of the time slice so the change shows at once
}

void TLib::DefaultCursor() {
    SetScreenCursor(nullptr);
    Sleep(0);
}
