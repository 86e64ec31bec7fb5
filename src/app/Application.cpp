#include "app/Application.h"

#include "base/Exception.h"
#include "base/TextConversion.h"
#include "lib/Lib.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageDialog.h"

#include <ole2.h>

TApplication::TApplication(std::wstring ATitle, TApartmentEntry AEntry) : FTitle(std::move(ATitle)) {
    if (AEntry == TApartmentEntry::Now)
        EnterApartment();
    SetHandlerExceptionDisplay([this](const std::exception& AError) { ShowException(AError); });
}

TApplication::~TApplication() {
    SetHandlerExceptionDisplay(nullptr);
    if (FEntered && SUCCEEDED(FOleResult))
        OleUninitialize();
}

void TApplication::EnterApartment() {
    if (FEntered)
        return;
    FEntered = true;
    FOleResult = OleInitialize(nullptr);
}

std::wstring ErrorDisplayText(const std::wstring& AMessage) {
    // Compares character codes: "failed" gains a stop because "d" lies above ".", while "failed!"
    // and "failed." stay as they are.
    if (!AMessage.empty() && AMessage.back() > L'.')
        return AMessage + L".";
    return AMessage;
}

void TApplication::ShowException(const std::exception& AError) const {
    const auto* own = dynamic_cast<const Exception*>(&AError);
    const std::wstring message = own ? own->Message() : FromUtf8(AError.what());
    TLib::ShowMessage({.Caption = FTitle,
                       .Text = ErrorDisplayText(message),
                       .Icon = TDialogIcon::diError,
                       .Buttons = {{L"OK", IDOK}},
                       .DefaultResult = IDOK,
                       .EscapeResult = IDOK});
}

int TApplication::Run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and arrow keys move between the controls of the window that has them.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // A message handled here has already been dispatched; passing it on as well would process
        // it twice.
        if (root && IsDialogMessageW(root, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}
