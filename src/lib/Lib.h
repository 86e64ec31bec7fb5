#pragma once

// The maker's utility library: one class of class functions, grouped by family. Each family
// lives in its own source file.
#include "base/DateTime.h"
#include "ui/MessageDialog.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

using NativeUInt = std::uintptr_t;
using TModalResult = int;

inline constexpr TModalResult mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO;

class TLib {
public:
    TLib() = delete;

    // ---- Dialogs (Dialogs.cpp) -------------------------------------------------------------
    // Yes/No box, with Cancel when asked; returns mrYes, mrNo or mrCancel (also for the close button).
    static TModalResult Confirmation(const std::wstring& AMessage, bool ACancelButton);
    // Yes/No box; true exactly when answered Yes.
    static bool Confirmation(const std::wstring& AMessage);
    static void Error(const std::wstring& AMessage);
    static void Information(const std::wstring& AMessage);
    static void Warning(const std::wstring& AMessage);
    static void DebugMessage(const std::wstring& AMessage);
    static void DebugMessage(int32_t AMessage);
    static void DebugMessage(TDateTime AMessage);

    static void WaitCursor();
    static void DefaultCursor();

    // Every box goes through the presenter: by default the program's own modal dialog; tests put
    // in one that reads the box and answers it. Returns the presenter it replaces.
    using TMessagePresenter = std::function<int(const TMessageDialogSpec& ASpec)>;
    static TMessagePresenter SetMessagePresenter(TMessagePresenter APresenter);
    // Shows a box through the presenter (also for boxes that are not one of the four kinds).
    static int ShowMessage(const TMessageDialogSpec& ASpec);

    // ---- Shell and processes (Shell.cpp) --------------------------------------------------
    // Asks the shell to perform AVerb on AApplication; a result above 32 is success.
    static NativeUInt Execute(NativeUInt AHandle, const std::wstring& AApplication, const std::wstring& AParams,
                              const std::wstring& AWorkFolder, const std::wstring& AVerb, bool AShow);
    static NativeUInt Execute(NativeUInt AHandle, const std::wstring& AApplication, const std::wstring& AParams,
                              const std::wstring& AWorkFolder, const std::wstring& AVerb);
    // Starts "AApplication AArguments" (the caller quotes: a program path with blanks must come
    // quoted). 0 when it could not start; 1 when not waiting; else the exit code, 259 when it was
    // still running at the time-out (it is then ended).
    static int32_t ExecuteApp(const std::wstring& AApplication, const std::wstring& AArguments,
                              const std::wstring& AWorkFolder, bool AShow, bool AWaitForCompletion,
                              int32_t ATimeOut);

    // The shell call behind Execute, replaceable so that tests see what would be opened.
    using TShellExecutor =
        std::function<NativeUInt(HWND AParent, const std::wstring& AVerb, const std::wstring& AFile,
                                 const std::wstring& AParams, const std::wstring& AFolder, int AShowCommand)>;
    static TShellExecutor SetShellExecutor(TShellExecutor AExecutor);
};
