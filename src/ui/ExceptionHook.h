#pragma once

#include <exception>
#include <functional>

// An error that escapes a window's message handler is handed here instead of unwinding through
// the system's window procedure. The application installs its default error display; until then
// the error goes to the debugger output.
using TExceptionHandler = std::function<void(const std::exception& AError)>;

void SetHandlerExceptionDisplay(TExceptionHandler AHandler);
void ReportHandlerException(std::exception_ptr AError) noexcept;
