/*
 * Rethrows an error caught in a message handler to learn its type, then passes it to the installed
 * display or writes it to the debugger output.
 */
#include "ui/ExceptionHook.h"

#include <windows.h>

#include "base/Exception.h"

namespace {

// The application object's error display: one per process, like the application object itself.
TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}

} // namespace

void SetHandlerExceptionDisplay(TExceptionHandler AHandler) {
    Handler() = std::move(AHandler);
}

void ReportHandlerException(std::exception_ptr AError) noexcept {
    try {
        std::rethrow_exception(AError);
    } catch (const std::exception& e) {
        // The display may itself throw. That must not leave this noexcept function, which would
        // end the program, so the original error's text goes to the debugger instead.
        try {
            if (Handler()) {
                Handler()(e);
                return;
            }
        } catch (...) {
        }
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA("unknown error in a message handler");
    }
}
